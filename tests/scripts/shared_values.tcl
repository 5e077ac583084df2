# Results that share a variable's text stay exact whatever happens to the variable next.
set l {}; lappend l a; set r [lappend l b]; lappend l c; puts $r
puts [lappend l d][lappend l e]
proc local_list {} {set x {}; lappend x p {q r}}
puts [local_list]
proc keeps {} {set n 0; set x {}; lappend x 1; incr n; lappend x 2}
puts [keeps]
set l {}; set r [lappend l 1]; incr r; puts "$r $l"
set l x; lappend l $l; lappend l $l; puts $l
set l {}; lappend l 1; set l 2; puts [lappend l 3]
proc up {} {upvar l u; lappend u w; set u}
set l v; puts [up]; puts $l
set i 0; set l {}
while {< $i 5} {lappend l $i; incr i}
puts [list $l [llength $l]]
set x [set x 1]; puts $x
set a [set x]; set x y; puts $a
set l {}; set r [lappend l z]; unset l; puts $r
proc gone {} {set x {}; lappend x 1; unset x}
puts [gone]
proc through {} {upvar big b; set n [string length $b]; set n [+ $n [string length $b]]; set ::big xy; puts "$n $b"; set ::big {}; puts "<$b>"; set b z; puts $::big}
set big abcdefghij; through
