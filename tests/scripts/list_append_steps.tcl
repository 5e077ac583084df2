# Counting loops that append to a list, meeting changes under them.
# Elements a list writer quotes, onto texts that are no plain list.
set l "{a"; set i 0; set e {x [y] $z}; set q "p q"
while {< $i 2} {lappend l $i; lappend l $e; lappend l $q; lappend l {}; lappend l "\{"; incr i}
puts $l
# The element a bracket of operators gives, at depth; a division by zero on the way.
set l {}; set i 0
while {< $i 6} {lappend l [% [* $i 7919] 6]; lappend l [+ [* $i 2] [- $i 1]]; incr i}
puts $l
set l {}; set i 0
puts [catch {while {< $i 6} {lappend l [/ 12 [- $i 3]]; incr i}} m]; puts "m=$m l=$l i=$i"
# The list unset mid-loop: made again.
set l {a}; set i 0
while {< $i 5} {lappend l $i; incr i; if {== $i 3} {unset l}}
puts "l=$l"
# The list turned into a link mid-loop, and a link from the start.
set l {}; set other {o}; set i 0
while {< $i 5} {lappend l $i; incr i; if {== $i 2} {unset l; upvar 0 other l}}
puts "l=$l other=$other"
proc up {} {upvar 1 g ll; set i 0; while {< $i 6} {lappend ll $i; incr i}}
set g start; up; puts "g=$g"
# lappend renamed and replaced mid-loop, then put back.
set l {}; set i 0
while {< $i 5} {lappend l $i; incr i; if {== $i 2} {rename lappend la_; proc lappend {n v} {upvar 1 $n x; set x "$x <$v>"}}}
puts "l=$l"; rename lappend {}; rename la_ lappend
# A trace armed and removed mid-loop.
set l {}; set i 0
while {< $i 4} {lappend l $i; incr i; if {== $i 1} {trace add lappend}; if {== $i 3} {trace remove lappend}}
puts "l=$l"
# An element too long for the short path, and one that is not there.
set l {}; set i 0; set long "abcdefghij abcdefghij abcdefghij abcdefghij"
while {< $i 5} {lappend l $long; incr i}
puts "l=$l"
set l {}; set i 0
puts [catch {while {< $i 2} {lappend l $nothere; incr i}} m]; puts "m=$m l=$l"
# The list is the counter the steps read: it is no number once appended to.
set n 5; set i 0
puts [catch {while {< $i 3} {incr n; lappend n 7; incr i}} m]; puts "m=$m n=$n i=$i"
set l {}; set i 0
puts [catch {while {< $i 3} {lappend l 1; + $l 1; incr i}} m]; puts "m=$m l=$l"
# The result a loop's last append leaves, and the commands counted.
proc last {} {set l {}; set i 0; while {< $i 3} {incr i; lappend l $i}; return $l}
puts [last]
set before [cmdcount]; set l {}; set i 0
while {< $i 10} {lappend l [- [* $i 3] 1]; incr i}
puts "[- [cmdcount] $before] $l"
# In a procedure's own frame, a list made by the first append.
proc fill {n} {set i 0; while {< $i $n} {lappend r [* $i $i]; incr i}; return $r}
puts [fill 6]; puts [fill 1]
# Literal texts set between the appends: a variable unset, linked or given to another `set`.
set l {}; set i 0; set w {}
while {< $i 6} {lappend l $i; set y "a b"; set z {}; incr i; if {== $i 2} {unset y}; if {== $i 3} {unset z; upvar 0 w z}}
puts "y=$y z=$z w=$w l=$l"
set l {}; set i 0
while {< $i 5} {lappend l $i; set y 7; incr i; if {== $i 2} {rename set set_; proc set {n v} {upvar 1 $n x; set_ x "<$v>"}}}
rename set {}; rename set_ set; puts "y=$y l=$l"
set l {}; set i 0; set y {}
while {< $i 5} {lappend l $i; set y [string repeat x 70]; set y 1; incr y; incr i}
puts "y=$y l=$l"
# Appends and literal sets after other commands of the body, the list unset and set on the way.
set l {}; set i 0
while {< $i 6} {if {== $i 2} {unset l}; if {== $i 4} {set l "{x"}; lappend l [* $i 3]; set y "p q"; incr i}
puts "l=$l y=$y"
proc f {} {set i 0; while {< $i 6} {set t [string length abc]; lappend r $i; set z {}; incr i}; list $r $z $t}
puts [f]
