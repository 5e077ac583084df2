set s {}; set i 0
while {$i < @N@} {append s "x$i,"; incr i}
puts [string length $s]
