# Loop bodies of nothing but `set name [expr {...}]` and counters, run pass after pass from their
# checks: changes made by the condition between passes, the result and the count after the loop.
proc sums {n} {
  set s 0; set i 0
  set r [while {< $i $n} {set s [expr {$s + $i * 3 - ($i % 7)}]; incr i}]
  return "$s <$r>"
}
puts "sums: [sums 20] [sums 0]"
set before [cmdcount]
sums 10
puts "counted: [- [cmdcount] $before]"
set s 0; set i 0
while {< $i 12} {incr i; set s [expr {$s * 2 + $i}]}
puts "top: $s i=$i"
set before [cmdcount]
for {set i 0} {< $i 5} {set s [expr {$i + 1}]} {incr i}
puts "next step: $s [- [cmdcount] $before]"
# The condition renames `set`, `expr` and `+`, arms a trace, or gives `s` other texts late in
# the loop.
proc below {i end at script} {if {== $i $at} {uplevel 1 $script}; return [< $i $end]}
proc myset {name value} {uplevel 1 [list oldset $name "<$value>"]}
proc myexpr {text} {return "expr of $text"}
proc myplus {a b} {return [- $a [- 0 $b]]0}
set s 0; set i 0; set l {}
while {below $i 6 3 {rename set oldset; rename myset set}} {set s [expr {$i * 3 + 1}]; incr i}
rename set myset; rename oldset set
puts "set renamed: $s i=$i"
set s 0; set i 0
while {below $i 5 2 {rename expr oldexpr; rename myexpr expr}} {set s [expr {$i * 3 + 1}]; incr i}
rename expr myexpr; rename oldexpr expr
puts "expr renamed: $s i=$i"
set s 0; set i 0
while {below $i 5 2 {rename + oldplus; rename myplus +}} {set s [expr {$s + $i}]; incr i}
rename + myplus; rename oldplus +
puts "+ renamed: $s i=$i"
set s 0; set i 0
while {below $i 5 3 {trace add *}} {set s [expr {$s + $i}]; incr i}
trace remove *
puts "trace: $s i=$i"
set s 0; set i 0
puts "text: [catch {while {below $i 6 3 {set s abc}} {set s [expr {$s + $i}]; incr i}} m] $m s=$s i=$i"
set s 0; set i 0
while {below $i 6 3 {set s 1.5}} {set s [expr {$s + $i}]; incr i}
puts "real: $s i=$i"
set s 0; set i 0; set d 3
puts "zero: [catch {while {below $i 6 2 {set d 0}} {set s [expr {$s + $i / $d}]; incr i}} m] $m s=$s i=$i"
set s 4611686018427387904; set i 0
puts "overflow: [catch {while {< $i 3} {set s [expr {$s * 2 + $i}]; incr i}} m] $m s=$s i=$i"
set s 0; set i 0
while {below $i 5 2 {unset s; set t 5; upvar 0 t s}} {set s [expr {$s + $i}]; incr i}
puts "linked: $s $t i=$i"
