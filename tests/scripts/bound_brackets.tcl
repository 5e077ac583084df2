# Commands whose one bracket is a pure answer, run again from their bound answers in loops: nested
# brackets, results that stop being numbers, the bracket's variable retyped, unset or linked
# midway, its command redefined, and every command counted as when each runs.
proc nested {n} {
  set x 7; set t 0; set i 0
  while {< $i $n} {
    set x [% [+ [* $x 31] 11] 1000]
    incr t [- [% $x 10] 3]
    if {eq [string index $x 0] 9} {incr t 100}
    incr i
  }
  list $x $t
}
puts [nested 50]
puts [cmdcount {nested 20}]
proc digits {s} {
  set r {}; set i 0; set n [string length $s]
  while {< $i $n} {
    try {set v [+ [string index $s $i] 1]} catch {set v bad} -quiet
    lappend r $v [eq [string index $s $i] 2] [string equal [string index $s $i] 3]
    incr i
  }
  set r
}
puts [digits 12a34]
proc retyped {} {
  set x 1; set r {}; set i 0
  while {< $i 6} {
    try {set y [+ $x 10]} catch {set y none} -quiet
    lappend r $y
    if {== $i 1} {set x abc}
    if {== $i 2} {unset x; set x(1) 5}
    if {== $i 3} {unset x; set x 40}
    incr i
  }
  set r
}
puts [retyped]
proc redefined {} {
  set r {}; set i 0
  while {< $i 5} {
    set y [* $i 3]
    lappend r $y [< [* $i 2] 5]
    if {== $i 2} {rename * times; proc * {a b} {return star}}
    incr i
  }
  rename * {}
  rename times *
  lappend r [* 2 3]
}
puts [redefined]
proc linked {} {
  set other 100
  inner
}
proc inner {} {
  set v 1; set r {}; set i 0
  while {< $i 4} {
    set y [+ $v 1]
    lappend r $y [string length [string index $y 0]]
    if {== $i 1} {unset v; upvar 1 other v}
    incr i
  }
  set r
}
puts [linked]
proc grown {} {
  set s {}; set r {}; set i 0
  while {< $i 5} {set n [string length $s]; lappend r $n; append s "x$i"; incr i}
  set r
}
puts [grown]
proc pairs {} {
  set a 3; set b 4; set r {}; set i 0
  set l [list [string repeat x 70] [string repeat x 70] short short]
  while {< $i 6} {
    lappend r [+ [* $a $i] [- $b $i]] [&& [!= $i 2] [< [* $i $i] 20]] [eq [lindex $l [% $i 4]] [lindex $l [% [+ $i 1] 4]]]
    if {== $i 3} {set a x}
    incr i
  }
  set r
}
puts [pairs]
puts [cmdcount {pairs}]
