set i 0
while {$i < @N@} {set v$i $i; incr i}
set sum 0; set i 0
while {$i < @N@} {incr sum [set v$i]; unset v$i; incr i}
set i 0
while {$i < @N@} {set v$i $i; incr i}
while {$i > 0} {incr i -1; incr sum [set v$i]; unset v$i}
puts $sum
