option autoexec off
# Handlers that take their words as they stand (string, format, lindex, dict get) see each pass's
# current texts of the variables they were handed.
set s abc; set out {}; set i 0
while {< $i 3} {append s $i; lappend out [string toupper $s] [string length $s]; incr i}
puts $out
set i 0; set r {}
while {< $i 3} {lappend r [format {%s-%d} $s $i]; set s x$i; incr i}
puts $r
# A long list read by index as it grows, and after its variable is written again.
set l {}; set i 0
while {< $i 2000} {lappend l $i; incr i}
set i 0; set sum 0
while {< $i 2000} {incr sum [lindex $l $i]; if {== $i 1000} {set l [lrange $l 0 end]}; incr i}
puts $sum
set d {a 1 b 2}; set i 0; set got {}
while {< $i 3} {lappend got [dict get $d a] [dict exists $d b]; set d [list a [* $i 10]]; incr i}
puts $got
# A subcommand that writes the variable it reads.
set v aXbX; set i 0
while {< $i 2} {string map {X Y} v; append v X; incr i}
puts $v
# A trace armed mid-loop shows the shared command with its words.
set i 0; set t hi
while {< $i 2} {incr i; if {== $i 1} {trace add string}; string toupper $t}
trace remove *
# `string` renamed mid-loop: the next pass runs the new command.
proc mystring {args} {return "mine $args"}
set i 0; set seen {}
while {< $i 3} {lappend seen [string length $t]; if {== $i 1} {rename string oldstring; rename mystring string}; incr i}
rename string mystring; rename oldstring string
puts $seen
