set i 0
while {< $i @N@} {set a($i) [* 2 $i]; incr i}
set sum 0; set i 0
while {< $i @N@} {incr sum $a($i); incr i}
puts $sum
