# A literal expression run again and again keeps its reading on the word and works on numbers:
# every run answers, reports and counts as a fresh reading would.
# An operator renamed in the middle of a loop: the next run calls the new command.
proc myadd {a b} {return "$a plus $b"}
set out {}
for {set i 0} {< $i 5} {incr i} {
  lappend out [expr {$i + 1}]
  if {== $i 2} {rename + oldadd; rename myadd +}
}
rename + myadd; rename oldadd +
puts "rename: $out"
for {set i 0} {< $i 3} {incr i} {lappend out [expr {$i * 2 + 1}]}
puts "back: $out"
# A trace armed in the middle of a loop shows every operator of the later runs.
set s 0
for {set i 0} {< $i 4} {incr i} {
  set s [expr {$s + $i * 3 - ($i % 2)}]
  if {== $i 2} {trace add *}
}
trace remove *
puts "trace: $s"
# Division by zero and operands that are no numbers report as the interpreted path does.
set zero 1
foreach v {2 1 3 0 abc 2.5 {} 0x10 9223372036854775807 -4} {
  set zero $v
  puts "$v: [catch {expr {12 / $zero + 12 % $zero}} r] $r"
}
# A variable unset between runs, then made again, then a link.
set y 4
foreach round {1 2 3 4 5 6} {
  puts "y: [catch {expr {$y * $y - 1}} r] $r"
  if {== $round 3} {unset y}
  if {== $round 4} {set y 6}
  if {== $round 5} {unset y; set target 7; upvar 0 target y}
}
# In a procedure: a parameter unset between runs, and the count of commands run.
proc kept_param {n} {
  set out {}
  for {set i 0} {< $i 5} {incr i} {
    lappend out [catch {expr {$n * $i + $n}} r] $r
    if {== $i 2} {unset n}
    if {== $i 3} {set n 5}
  }
  return $out
}
puts "param: [kept_param 3]"
set before [cmdcount]
for {set i 0} {< $i 10} {incr i} {expr {$i * 2 + ($i - 1) * 3}}
puts "counted: [- [cmdcount] $before]"
set text {$i * 2 + ($i - 1) * 3}
set before [cmdcount]
for {set i 0} {< $i 10} {incr i} {expr $text}
puts "counted as a text: [- [cmdcount] $before]"
