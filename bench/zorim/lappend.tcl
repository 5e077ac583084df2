set l {}; set i 0
while {< $i @N@} {lappend l $i; incr i}
set sum 0
foreach v $l {incr sum $v}
puts "[llength $l] $sum"
