# Counting loops whose condition, counter and operator commands meet changes under them.
# The condition's operator renamed and replaced mid-loop, then put back.
set i 0
while {< $i 6} {incr i; if {== $i 3} {rename < lt_; proc < {a b} {puts "own < $a $b"; lt_ $a $b}}}
puts "i=$i"; rename < {}; rename lt_ <
# The counter command replaced mid-loop.
set i 0; set s 0
while {< $i 6} {incr s $i; incr i; if {== $i 3} {rename incr incr_; proc incr {name args} {upvar 1 $name v; set v [+ $v 2]}}}
puts "i=$i s=$s"; rename incr {}; rename incr_ incr
# A trace armed and removed mid-loop.
set i 0
while {< $i 5} {incr i; if {== $i 2} {trace add incr}; if {== $i 4} {trace remove incr}}
puts "i=$i"
# The counter unset inside the loop.
set i 0
puts [catch {while {< $i 5} {incr i; if {== $i 3} {unset i}}} m]; puts "m=$m"
# The counter reached through a link.
proc up {} {upvar 1 i j; while {< $j 8} {incr j 2}; puts "j=$j"}
set i 1; up; puts "i=$i"
# Counters near the ends of the 64-bit range.
set i 9223372036854775805
loop k 0 4 {incr i; puts $i}
set i -9223372036854775806
loop k 0 4 {incr i -1; puts [- $i 1]}
# Texts that are no plain decimals in the counter.
foreach t {1.5 { 7} 0x10 007 -0 +3 12x} {
  set v $t; set r {}
  loop k 0 3 {lappend r [< $v 8] [+ $v 1] [* $v 2]}
  puts "$t: $r"
  set v $t; loop k 0 3 {catch {incr v} e; lappend r $e}
  puts "$t: $r v=$v"
}
# Operators on words that change type mid-loop.
set i 0; set r {}
while {< $i 6} {lappend r [- $i 1] [% $i 4] [/ 12 [+ $i 1]]; incr i; if {== $i 3} {set i 3.5}}
puts $r
# A counter of a procedure's own frame.
proc count {n} {set i 0; set s 0; while {< $i $n} {incr s $i; incr i}; return $s}
puts [count 10]; puts [count 10]; puts [count 0]
# The nesting limit meets a program that starts with a step.
set d 0; set s {incr d; uplevel $s}
puts [catch {uplevel $s} m]; puts "m=$m d=$d"
