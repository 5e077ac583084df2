# `dict set`, `get`, `unset` and `lappend` run in loops over the same words: through a link, on a
# record made by the first run, with a word that is the result's own text, and with a record
# that stops being a dictionary midway (one dictionary word per command: each reads its own text).
proc through_link {} {
  upvar 1 outer d
  set i 0
  while {< $i 3} {dict set d $i [* 2 $i]; dict lappend d l $i; incr i}
  set r [dict unset d 0]
  list $r [dict get $d 1]
}
set outer {}
unset outer
dict set outer seed 1
puts [through_link]
puts $outer
proc made_here {} {
  set i 0; set r {}
  while {< $i 4} {lappend r [dict set d $i [llength $r]]; incr i}
  while {> $i 0} {incr i -1; lappend r [dict unset d $i]}
  list $r [dict size d]
}
puts [made_here]
proc results {} {
  set i 0; set r {}
  while {< $i 3} {
    set a [dict lappend d k $i {x y}]
    set b [dict set d $i [string repeat z $i]]
    set c [dict unset d 0 1 nosuch]
    lappend r $a; lappend r $b; lappend r $c
    incr i
  }
  list $r $d
}
puts [results]
proc other_text {} {
  dict set d a 1; dict set d b {two words}; set t "a 5 b 6"; set s {}
  foreach k {a b} {lappend s [dict get $t $k] [dict get $d $k] [dict get [set t] $k]}
  set s
}
puts [other_text]
proc retyped {} {
  set i 0; set e {}
  while {< $i 3} {
    if {== $i 1} {unset d; set d plain}
    try {dict set d k $i; dict lappend d l $i; dict unset d k} catch {lappend e $::errorMsg} -quiet
    incr i
  }
  list $e $d
}
puts [retyped]
