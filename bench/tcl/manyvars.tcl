set i 0
while {$i < @N@} {set v$i $i; incr i}
puts $i
