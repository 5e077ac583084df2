set l {}; set i 0
while {< $i @N@} {lappend l [% [* $i 7919] @N@]; incr i}
set s [lsort $l -integer]
puts "[llength $s] [lindex $s 0] [lindex $s end] [lindex $s 100]"
