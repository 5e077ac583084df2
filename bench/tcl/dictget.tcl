set i 0
while {$i < @N@} {dict set d $i [expr {2 * $i}]; incr i}
set s 0; set i 0
while {$i < @N@} {incr s [dict get $d $i]; incr i}
puts $s
