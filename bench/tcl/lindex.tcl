set l {}; set i 0
while {$i < @N@} {lappend l $i; incr i}
set s 0; set i 0
while {$i < @N@} {incr s [lindex $l $i]; incr i}
puts $s
