proc down {n} {if {$n < 1} {return 0}; return [expr {1 + [down [expr {$n - 1}]]}]}
set s 0; set r 0
while {$r < @N@} {incr s [down 500]; incr r}
puts $s
