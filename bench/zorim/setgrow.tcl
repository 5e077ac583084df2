set s {}; set i 0
while {< $i @N@} {set s "$s$i,"; incr i}
puts [string length $s]
