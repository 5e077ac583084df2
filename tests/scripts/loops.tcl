# for, foreach, array_foreach, while, do, loop, floop, break and continue
for {set i x} {switch $i {xxxx {K 0} default {K 1}}} {set i x$i} {puts $i}
for {set i 10} {K 0} {set i 11} {puts $i}
puts [catch {for {error x} {} {} {}}]; puts [catch {for {} {} {error x} {}}]
foreach {a b} {1 2 3} {puts <$a/$b>}; foreach {} {1 2} {puts no}; puts [catch {foreach a {1} b {}}]
foreach a {1 2 3} b {x y} {puts $a$b; if [switch $a {2 {K 1} default {K 0}}] break}
foreach a {1 {} 3} {puts <$a>; continue; puts no}
foreach a {1 2} {puts $a} -tail
set arr(k) 1; array_foreach arr vv s {puts $s=$vv}; puts [catch {set vv}]; puts [catch {set s}]
set b(1) 1; set b(2) 2; set b(3) 3; set runs {}
array_foreach b v2 {set runs x$runs; loop i 0 2000 {set b(n$i) 1}}; puts $runs
set c(1) 1; puts [catch {array_foreach c v3 {error stop}}]; puts [catch {array_foreach c v3 {break}}]
puts [catch {array_foreach nosuch v4 {}}]; set plain 1; puts [catch {array_foreach plain v4 {}}]
set taken 1; puts [catch {array_foreach c taken {}}]
loop i 0 3 {puts $i}; puts $i; loop i 3 0 {puts $i}; puts [catch {loop i 0 5 0 {}}]
puts [catch {loop 3 {continue}}]; loop i 0 5 -1 {puts no}
loop i 9223372036854775806 9223372036854775807 5 {puts $i}
loop 2 {puts count}; loop -2 -1 {puts down}; loop -2 0 {puts never}; loop i 0 10 4 {puts $i}
loop i 0 9 {puts $i; if [switch $i {0 {K 1} default {K 0}}] {set i 7}}
while 0.0 {puts no}; while {K false} {puts once; break}; while {K 1} {puts w; break}
floop x 0 1 0.25 {puts $x}; floop x 1 0 {puts $x}; puts [catch {floop x 0 1 0 {}}]
# a step too small to move the value ends the loop after its pass
floop x 1e20 1e21 1 {puts $x}
set n {}; puts [do {set n x$n} while {switch $n {xxx {K 0} default {K 1}}}]; puts $n
do {set n y$n} until {K 1}; puts $n
do until {K 1} {puts until-first}
puts [catch break]; puts [catch continue]; puts [catch {break x}]
for {set i 10} {< $i 5} {incr i} {puts $i}
for {set i 0} {< $i 5} {incr i} {if {== $i 2} continue; if {== $i 4} break; puts $i}
set n 0; puts [do {incr n} while {< $n 3}]; puts $n; do {incr n} until {== $n 5}; puts $n
set i 0; while {< $i 3} {incr i}; puts $i
set bb(1) 1; set bb(2) 2; set bb(3) 3; set runs 0
array_foreach bb v {incr runs; loop i 0 2000 {set bb(n$i) 1}}; puts $runs
