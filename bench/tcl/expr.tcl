set s 0; set i 0
while {$i < @N@} {set s [expr {$s + $i * 3 - ($i % 7)}]; incr i}
puts $s
