# One expression text run again and again while what it reads changes: every run answers as a
# fresh reading would.
proc show {} {
  set out {}
  foreach v {7 007 -0 -12 2.5 abc {} 0x10 123456789012345678 1234567890123456789 -999999999999999999} {
    set ::x $v
    lappend out [catch {expr {$::x * 2 + 1}} r] $r
  }
  return $out
}
puts [show]
set x 3
foreach v {1 2 3} {
  puts "[expr {$x + $v * 2}] [expr {$x - $v}] [expr {$x % 2 == 1}]"
  set x abc$v
}
# the variable gone, then back as an integer and as a link
set y 4
foreach round {1 2 3 4} {
  puts [catch {expr {$y + 1}} r]-$r
  if {== $round 1} {unset y}
  if {== $round 2} {set y 40}
  if {== $round 3} {unset y; set target 400; upvar 0 target y}
}
# a number text names a variable once one is made, and no more once it is gone
foreach round {1 2 3} {
  puts "[expr {2 + 3}] [expr {(1 + 1) * 3}] [expr {-1 - 4}]"
  if {== $round 1} {set 5 five; set 6 six; set -5 minus}
  if {== $round 2} {unset 5; unset 6; unset -5}
}
# the same text in frames of different depths
proc depth {n} {
  set k $n
  if {> $n 0} {return "[expr {$k * 10 + 1}] [depth [- $n 1]]"}
  return [expr {$k * 10 + 1}]
}
puts [depth 3]
# an operator command replaced between runs, and back
foreach round {1 2 3} {
  puts [expr {6 - 4}]
  if {== $round 1} {rename - minus_op; proc - {a b} {return "$a-minus-$b"}}
  if {== $round 2} {rename - {}; rename minus_op -}
}
# the running expression pushed out of every cache by the brackets it runs
proc churn {} {
  for {set n 0} {< $n 3000} {incr n} {expr "$n + 1"}
  return 5
}
set z 11
puts [expr {[churn] * $z + $z}]
puts [expr {[churn] * $z + $z}]
# the variable made again inside a bracket of the expression that reads it
set w 1
puts [expr {[unset w; set w 9] + $w * 2}]
puts [expr {[unset w; set w 8] + $w * 2}]
# reports on the cached path are the first run's
foreach round {1 2} {
  puts [catch {expr {$nosuch + 1}} r]-$r
  set zero 0
  puts [catch {expr {7 / $zero}} r]-$r
  puts [catch {expr {7 % $zero}} r]-$r
  puts [catch {expr {7 +}} r]-$r
}
# the value a walk leaves is the last operator's result
puts [expr {1 + 2 + 3 + 4}]
puts [set r [expr {(2 * 3) - (4 / 2)}]]
puts [expr {{} + 1}]
# different texts given in turn from one place
set x_ 9
foreach round {1 2} {
  foreach e {{1 + 2} {3 * 4} {1 + 2} {$x_ - 1} {10 / 3} {$x_ - 1}} {puts -nonewline "[expr $e] "}
  set e "7 * 6"; puts [expr $e]
}
# expressions inside expressions, the same texts and changing ones at each depth
proc nest {n} {
  if {> $n 0} {return [expr {[nest [- $n 1]] + $n * 2}]}
  return 0
}
puts "[nest 40] [nest 40] [nest 3]"
foreach e {{1 + 1} {2 * 3} {1 + 1}} {puts -nonewline "[expr {[expr $e] * 2 + [expr {[expr $e] - 1}]}] "}
puts ""
