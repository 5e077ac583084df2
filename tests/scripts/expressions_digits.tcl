# A literal expression whose value a variable keeps reads that value back as a number: whatever
# else the variable comes to hold, each run answers as a fresh reading would.
set s 0
set out {}
for {set i 0} {< $i 8} {incr i} {
  set s [expr {$s + $i * 3 - ($i % 7)}]
  lappend out $s
  if {== $i 2} {set s 0012}
  if {== $i 4} {append s 5}
}
puts "digits: $out"
# Text that is no short decimal, and a value that outgrows the short decimals by wrapping.
set s 7
foreach v {abc {} 2.5 +4 -0 999999999999999999} {
  set s $v
  puts "$v: [catch {set s [expr {$s * 10 + 1}]} r] $r"
  puts "again: [catch {set s [expr {$s * 10 + 1}]} r] $r"
}
# Another expression wrote the same digits in between: each variable still reads its own text.
set a 0; set b 0
for {set i 0} {< $i 4} {incr i} {
  set a [expr {$a + 5}]
  set b [expr {$b + $i + 5 - $i}]
  if {== $i 1} {set b 1}
}
puts "two: $a $b"
# An operator renamed and a trace armed part way, with the value fed back each run.
proc myadd {x y} {return [- $x $y]}
set s 1
for {set i 0} {< $i 6} {incr i} {
  set s [expr {$s + $i}]
  if {== $i 2} {rename + oldadd; rename myadd +}
  if {== $i 3} {rename + myadd; rename oldadd +}
}
puts "renamed: $s"
# The word given as a variable's text, whose bracket changes that variable while it runs.
set e {[set e {1 + 1}] + 40}
puts "changed: [expr $e] $e"
set e {[unset e] + 2}
puts "unset: [expr $e] [info exists e]"
set before [cmdcount]
set s 0
for {set i 0} {< $i 10} {incr i} {set s [expr {$s + $i * 2 - ($i % 3)}]}
puts "counted: [- [cmdcount] $before] $s"
