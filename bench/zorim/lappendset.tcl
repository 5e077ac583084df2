set l {}; set i 0
while {< $i @N@} {lappend l $i; set y 1; incr i}
puts "[llength $l] $y"
