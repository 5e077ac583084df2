# lset in loops, run again from its bound answer: its value a bracket's result, a record or a
# literal; midway the list grows a quoted element, is linked, unset and made again, the index runs
# past the end, and the value is the list's own text.
proc histogram {n} {
  set counts {0 0 0 0 0 0 0 0}
  set x 7
  for {set i 0} {< $i $n} {incr i} {
    set x [% [+ [* $x 1103515245] 12345] 2147483648]
    set b [% [/ $x 65536] 8]
    lset counts $b [+ [lindex $counts $b] 1]
  }
  set counts
}
puts [histogram 400]
puts [cmdcount {histogram 10}]
proc shifting {} {
  set l {a b c d}; set r {}; set v x
  for {set i 0} {< $i 9} {incr i} {
    try {lset l [% $i 5] $v} catch {lappend r caught} -quiet
    lappend r $l
    if {== $i 1} {set v "two words"}
    if {== $i 2} {set v y}
    if {== $i 3} {unset l; set l {p q r s t}}
    if {== $i 5} {set v $l}
    if {== $i 6} {set l {a b}}
  }
  set r
}
puts [join [shifting] \n]
proc outer {} {
  set hist {0 0 0}
  inner hist
  set hist
}
proc inner {name} {
  upvar 1 $name h
  for {set i 0} {< $i 7} {incr i} {
    lset h end [+ [lindex $h end] $i]
    lset h 0 $i
  }
}
puts "= [outer]"
proc relinked {} {
  global shared
  set shared {1 2 3}; set local {7 8 9}; set r {}
  for {set i 0} {< $i 4} {incr i} {
    lset local 1 $i
    lappend r $local
    if {== $i 1} {unset local; upvar 0 shared local}
  }
  list $r $shared
}
puts "= [relinked]"
