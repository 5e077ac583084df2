proc down {n} {if {< $n 1} {return 0}; return [+ 1 [down [- $n 1]]]}
set s 0; set r 0
while {< $r @N@} {incr s [down 500]; incr r}
puts $s
