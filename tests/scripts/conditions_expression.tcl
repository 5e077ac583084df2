# Conditions through the expression engine (option expression on): if, elseif, while, for, do,
# switch -eval; a value that holds script text stays a value
option expression on
set n 0; goto_block {a {incr n} b {if {$n < 3} {goto a}}}; puts $n
if 0 {} elseif 1 {puts e}
switch -eval 5 {{2+3} {puts five}}
puts [catch {while {1 < [nosuch]} {}}]
set i 0; while {$i < 4} {incr i}; puts $i
for {set i 0} {$i < 3} {incr i} {puts f$i}
set n 0; puts [do {incr n} while {$n < 3}]; puts $n
if {
  $n == 3
} {puts multi} else {puts no}
if {} {puts empty} else {puts else}
set x {[puts injected]}; if {$x == 1} {puts no} else {puts safe}
option expression off
if {== 1 1} {puts off}
