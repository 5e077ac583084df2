# `lindex $name index` in loops: a counter and a literal index, a list written between reads, long
# and short lists, elements the list writer quotes, indexes past the end, and a list variable
# that becomes a dictionary or an array element link midway.
proc counted {} {
  set l {}; set i 0; set r {}
  while {< $i 300} {lappend l [* 3 $i]; incr i}
  set i 0
  while {< $i 300} {lappend r [lindex $l $i]; incr i 97}
  lappend r [lindex $l 299] [lindex $l 300] [lindex $l 007] [lindex $l end]
  set r
}
puts [counted]
proc rewritten {} {
  set l {a b c}; set r {}; set i 0
  while {< $i 4} {lappend r [lindex $l 1]; lset l 1 x$i; lappend l $i; set v [lindex $l $i]; lappend r $v; incr i}
  set r
}
puts [rewritten]
proc quoted {} {
  set l [list {a b} "\{" {} "x\\y" {$z} {[w]} "#c" "\"q"]
  set r {}
  for {set i 0} {< $i 9} {incr i} {lappend r [lindex $l $i]}
  list $r [lindex {{only one}} 0] [lindex {one} 0] [lindex {} 0] [lindex "{a b}" 0]
}
puts [quoted]
proc retyped {} {
  set l {p q r}; set r {}; set i 0
  while {< $i 3} {
    try {lappend r [lindex $l 1]} catch {lappend r none} -quiet
    if {== $i 0} {unset l; dict set l k v}
    if {== $i 1} {unset l}
    incr i
  }
  set r
}
puts [retyped]
proc linked {} {
  upvar 1 outer l
  set r {}
  foreach i {0 1 2} {lappend r [lindex $l $i]; lappend l z$i}
  list $r $l
}
set outer {o1 o2}
puts [linked]
