# `incr name [cmd]` run again and again: the counter's text, the result, messages on bad texts and
# overflow, links, and a renamed `incr` see the same as the handler gives.
set sum 0
set i 0
while {< $i 6} {
  puts [incr sum [string length [string range abcdef 0 $i]]]
  incr i
}
foreach operand {1.5 0x10 007 { 7} -3 x {} 9223372036854775807} {
  set c 5
  set j 0
  while {< $j 3} {
    puts [catch {incr c [string trim $operand]} m]|$m|$c
    incr j
  }
}
set big 9223372036854775806
set j 0
while {< $j 3} {puts [catch {incr big [string length a]} m]|$m; incr j}
set t abc
set j 0
while {< $j 3} {puts [catch {incr t [string length a]} m]|$m|$t; incr j}
proc linked {} {
  upvar 1 sum s
  set j 0
  while {< $j 3} {incr s [string length ab]; incr j}
  return $s
}
puts [linked]|$sum
set j 0
while {< $j 4} {
  if {== $j 2} {rename incr incr0; proc incr {n d} {upvar 1 $n v; set v "$v+$d"}}
  puts [incr sum [string length xyz]]
  set j [+ $j 1]
}
rename incr {}
rename incr0 incr
set j 0
while {< $j 3} {
  if {== $j 1} {unset w}
  set w 1
  puts [incr w [string length q]]
  incr j
}
