# Commands whose words are literals, plain variables and brackets, run again and again: what each
# pass reads, counts and reports must not depend on the passes before it.
set i 0
while {< $i 3} {
  set x 5
  puts [+ [set x 7] $x]
  puts [+ $x [set x 9]]
  puts [list [set y a] $y [set y b] $y]
  incr i
}
# operators on bracket results: short decimals, and what only the handler answers
proc ops {a} {return [list [+ [set p $a] [- 10 3]] [< [set q $a] [set r 4]] [* [set s $a] [set s $a]]]}
foreach v {3 -2 1.5 0x10 007 9223372036854775807} {puts [catch {ops $v} m]; puts $m}
puts [catch {+ [set a 9223372036854775807] [set b 1]} m]; puts $m
puts [catch {/ [set a 1] [set b 0]} m]; puts $m
# long values and dictionaries after the last bracket
set long [string repeat ab 700]
set d [dict create k1 v1 k2 v2]
set i 0
while {< $i 3} {
  puts [string length [string range [set t 0] 0 0]$long]
  puts [llength [list [set t 1] $long $d]]
  puts [dict get [set t 0; set d] k2]
  incr i
}
# the command renamed between passes, and a missing variable inside a bracket
proc tw {n} {return [+ [set z $n] 1]}
set i 0
while {< $i 4} {
  if {== $i 2} {rename + plus; proc + {a b} {return "sum $a $b"}}
  puts [tw $i]
  incr i
}
rename + {}; rename plus +
proc miss {} {return [list [set k 1] [set nosuch]]}
puts [catch {miss} m]; puts $m; puts [catch {miss} m]; puts $m
# commands counted as the interpreted path counts them
proc fibo {n} {if {< $n 2} {return $n}; return [+ [fibo [- $n 1]] [fibo [- $n 2]]]}
cmdcount -reset
puts [fibo 10]
puts [cmdcount]
# the parameter's number is its text's: edits, appends and other readers see the text
proc pn {n} {append n 0; return [+ $n 1]}
puts [pn 4]; puts [pn 4]; puts [pn -3]; puts [pn 007]
proc pu {n} {upvar 0 n m; set m 8; return [- $n 1]}
puts [pu 3]; puts [pu 3]
proc lv {n} {if {< $n 1} {return [info level 0]}; return [lv [- $n 1]]}
puts [lv 3]; puts [lv 2]
