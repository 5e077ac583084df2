set l {}; set i 0
while {$i < @N@} {lappend l [expr {($i * 7919) % @N@}]; incr i}
set s [lsort -integer $l]
puts "[llength $s] [lindex $s 0] [lindex $s end] [lindex $s 100]"
