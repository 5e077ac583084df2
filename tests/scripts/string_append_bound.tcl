# String subcommands and append run again from their bound answers in loops: words whose texts
# change between passes, a bracket whose result is a variable's own text, positions past the end,
# bytes past ASCII, empty texts, and append of several words, to itself, through a link, after an
# unset and to an element.
proc cases {} {
  set r {}; set i 0
  set w abc
  while {< $i 4} {
    # The bracket's result is w's own text: toupper must leave w as it is.
    lappend r [string toupper [set w]] $w [string tolower [string toupper $w]]
    try {set first [string toupper [string index $w 0]]} catch {set first none} -quiet
    lappend r $first [string range $w 1 end] [string range $w $i 1] [string range $w 0 $i]
    if {== $i 1} {set w "été Zz"}
    if {== $i 2} {set w {}}
    incr i
  }
  set r
}
puts [cases]
proc ranges {s} {
  set r {}; set i 0; set n [string length $s]
  while {< $i [+ $n 2]} {
    lappend r [string range $s $i end] [string range $s 0 $i] [string range [string toupper $s] $i [+ $i 1]]
    try {lappend r [string index $s $i]} catch {lappend r none} -quiet
    incr i
  }
  set r
}
puts [ranges aBc]
puts [ranges {}]
proc appends {} {
  set s {}; set t x; set i 0
  while {< $i 4} {
    append s $t [string range abcdef $i end]
    append s "|"
    append t $i
    incr i
  }
  set u ab
  set i 0
  while {< $i 3} {
    append u $u -
    append u [string toupper $u]
    incr i
  }
  list $s $u
}
puts [appends]
proc linked {} {
  set total {}
  set i 0
  while {< $i 3} {
    add_to total [string toupper x$i] $i
    incr i
  }
  set total
}
proc add_to {name a b} {
  upvar 1 $name v
  append v $a $b
  append v [string index $a 0]
}
puts [linked]
proc unset_midway {} {
  set r {}; set i 0; set s start
  while {< $i 4} {
    append s $i [string index abcd $i]
    lappend r $s
    if {== $i 1} {unset s}
    incr i
  }
  set r
}
puts [unset_midway]
proc element {} {
  set a(k) x; set i 0
  while {< $i 3} {
    append a(k) $i [string range xyz $i $i]
    incr i
  }
  set a(k)
}
puts [element]
proc long_words {} {
  set long [string repeat y 300]
  set s {}; set i 0
  while {< $i 2} {
    append s $long $i
    append s [string range $long 0 199] [string range $long 0 99]
    incr i
  }
  list [string length $s] [string range $s 298 302]
}
puts [long_words]
proc returned {} {
  set s a; set r {}; set i 0
  while {< $i 3} {
    lappend r [append s $i -return] [append s x]
    incr i
  }
  list $r $s
}
puts [returned]
proc elements {} {
  set a(k) x; set a(j) {}; set r {}; set i 0
  while {< $i 5} {
    set y before
    try {append a(k) [string index abcde $i]} catch {lappend r missing} -quiet
    append a(j) $i
    set a(n$i) <
    append a(n$i) $i
    try {lappend r [append a(k) -] $a(k)} catch {lappend r none} -quiet
    if {== $i 1} {unset a(k)}
    if {== $i 2} {set a(k) new}
    if {== $i 3} {unset a; set a(k) again; set a(j) {}}
    incr i
  }
  list $r [lsort [array names a]] $a(j)
}
puts [elements]
proc grow_linked {name} {
  upvar 1 $name arr
  set i 0
  while {< $i 3} {append arr(k) $i; append arr({k}) .; incr i}
}
proc linked_elements {} {
  set b(k) <; set b({k}) <
  grow_linked b
  array get b
}
puts [linked_elements]
proc left_result {} {
  set b(k) x
  set y hello
  append b(k) z
}
puts [left_result]-[left_result]
