option autoexec off
# A trace armed inside a loop shows the loop's later commands, and only those.
set i 0
while {< $i 3} {incr i; if {== $i 2} {trace add incr}}
trace remove *
puts "trace: i=$i"
# An operator renamed inside a loop: the next condition runs the new command.
proc mylt {a b} {puts "mylt $a $b"; return 0}
set i 0
while {< $i 5} {incr i; if {== $i 2} {rename < oldlt; rename mylt <}}
puts "rename: i=$i"
rename < mylt; rename oldlt <
# A variable unset inside a loop that reads it: the next read reports it.
set i 0; set n 3
puts "unset: [catch {while {< $i $n} {incr i; if {== $i 2} {unset n}}}] i=$i"
# The same in a procedure, with a parameter unset.
proc count {n} {set i 0; while {< $i $n} {incr i; if {== $i 2} {unset n}}; return $i}
puts "param: [catch {count 4} msg] $msg"
# A plain word's variable written by the command itself, read before the write.
set k 5; incr k $k; puts "self: $k"
set j 1
while {< $j 100} {incr j $j}
puts "double: $j"
puts "count: [cmdcount]"
