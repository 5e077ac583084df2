# Loops whose condition, body and next step start or end with counter and operator steps, meeting
# changes to what those steps stand on late in the loop, once they run from their checks.
# What a loop leaves as its result: its condition's last value.
set i 0; puts <[while {< $i 4} {incr i}]>
set k 3; puts "<[while {incr k -1} {}]> k=$k"
set i 0; puts <[for {} {< $i 3} {incr i} {}]>
set i 0; puts "<[while {set x 1; < $i 6} {incr i}]> i=$i"
set i 0; puts "<[for {} {set x 1; - 5 $i} {incr i} {}]> i=$i"
set i 0; set s 0; puts "<[while {< $i 5} {incr s $i; incr i}]> s=$s"
# Bodies that end with steps after other commands; break and continue among them.
set i 0; set l {}
while {< $i 9} {lappend l $i; incr i; if {== $i 6} break}
puts "$i $l"
set i 0; set l {}
while {< $i 6} {incr i; if {== [% $i 2] 0} continue; lappend l $i; incr i 0}
puts "$i $l"
set l {}; for {set i 0} {< $i 5} {incr i} {lappend l [* $i $i]; - $i 1}
puts "$i $l"
# The counter renamed away and replaced late in the loop, then put back.
set i 0; set s 0
while {< $i 8} {set t $i; incr s; incr i; if {== $i 4} {rename incr incr_; proc incr {n args} {upvar 1 $n v; set v [+ $v 10]}}}
puts "i=$i s=$s"; rename incr {}; rename incr_ incr
# The condition's operator replaced late in the loop.
set i 0; set l {}
while {< $i 6} {lappend l $i; incr i; if {== $i 3} {rename < lt_; proc < {a b} {lt_ $a [- $b 2]}}}
puts "i=$i $l"; rename < {}; rename lt_ <
# The counter unset, linked and given other texts late in the loop.
set i 0
puts "[catch {while {< $i 6} {set x $i; incr i; if {== $i 3} {unset i}}} m] $m"
set i 0; set j 0
while {< $i 6} {set x 1; incr i; incr j; if {== $i 2} {unset j; upvar 0 i j}}
puts "i=$i j=$j"
set i 0; set r {}
while {< $i 5} {lappend r $i; incr i; if {== $i 2} {set i 2.5}; if {== $i 3.5} {set i 4}}
puts "$i $r"
set i 9223372036854775800; set r {}
while {> $i 0} {lappend r [- $i 9223372036854775800]; incr i; if {> [string length $r] 20} break}
puts "$i $r"
# A trace armed late in the loop.
set i 0
while {< $i 4} {set y $i; incr i; if {== $i 2} {trace add incr}}
trace remove incr; puts i=$i
# The counter lends its text as the result of the command before it.
proc lend {n} {set i 0; set seen {}; while {< $i $n} {set v [set i]; incr i; lappend seen $v $i}; return $seen}
puts [lend 4]
# Loops nested in a procedure's frame, their counters the procedure's own.
proc nest {n} {set t 0; set i 0; while {< $i $n} {set j 0; while {< $j $i} {incr t; incr j}; incr i}; return $t}
puts "[nest 5] [nest 0] [nest 6]"
# The counter unset and set again while a link holds its old record.
set i 0; set n 0; upvar 0 i held
while {< $i 6} {incr n; incr i; if {== $n 3} {unset i; set i 4}}
puts "i=$i n=$n held=[catch {set held} e]$e"
