# `set name [expr {...}]` run again and again writes the number without running the bracket:
# every run stores, answers, reports and counts as the bracket and `set` would.
# `set` and `expr` renamed in the middle of a loop: the next run calls the new commands.
proc myset {name value} {uplevel 1 [list oldset $name "<$value>"]}
proc myexpr {text} {return "expr of $text"}
set s 0
set out {}
for {set i 0} {< $i 6} {incr i} {
  set s [expr {$i * 3 + 1}]
  lappend out $s
  if {== $i 1} {rename set oldset; rename myset set}
  if {== $i 2} {rename set myset; rename oldset set}
  if {== $i 3} {rename expr oldexpr; rename myexpr expr}
  if {== $i 4} {rename expr myexpr; rename oldexpr expr}
}
puts "rename: $out"
# The variable unset, holding text, a link, an element and `-` between runs.
set s 1
foreach round {1 2 3 4 5 6 7 8} {
  puts "s: [catch {set s [expr {$s * 2 + 1}]} r] $r"
  if {== $round 2} {unset s}
  if {== $round 3} {set s 2.5}
  if {== $round 4} {set s 007}
  if {== $round 5} {unset s; set target 3; upvar 0 target s}
  if {== $round 6} {puts "target: $target"}
}
set k 0
foreach round {1 2 3 4} {set - [expr {$k + 1}]; set a(1) [expr {$k * 2 + 1}]; incr k}
puts "dash: [info exists -] a(1): $a(1)"
# The one quotient that overflows and a zero divisor report as the commands do.
set big 2147483648
set low -4294967296
foreach d {1 -1} {
  set q {}
  for {set i 0} {< $i 3} {incr i} {
    set q [expr {$big * $low % $d}]
  }
  puts "remainder by $d: $q"
}
for {set i 0} {< $i 3} {incr i} {
  puts "overflow: [catch {set q [expr {$big * $low / -1}]} r] $r"
}
set d 1
for {set i 0} {< $i 4} {incr i} {
  if {== $i 3} {set d 0}
  puts "quotient: [catch {set q [expr {$i * 6 / $d}]} r] $r"
}
# In a procedure: the result of the loop's last command, the count of commands run, and a trace
# armed in the middle.
proc sums {n} {
  set s 0
  for {set i 0} {< $i $n} {incr i} {set s [expr {$s + $i * 3 - ($i % 7)}]}
  return $s
}
puts "sums: [sums 20]"
set before [cmdcount]
puts "sums again: [sums 10]"
puts "counted: [- [cmdcount] $before]"
set s 0
for {set i 0} {< $i 4} {incr i} {
  set r [set s [expr {$s + $i}]]
  if {== $i 2} {trace add *}
}
trace remove *
puts "trace: $s $r"
# The same bracket as any word: in a joined word, as a list element, and the count of commands run.
set out {}
set before [cmdcount]
for {set i 0} {< $i 5} {incr i} {lappend out "<[expr {$i * $i - 1}]>" [expr {$i % 2}]}
puts "words: $out counted: [- [cmdcount] $before]"
