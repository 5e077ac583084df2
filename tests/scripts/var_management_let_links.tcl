option autoexec off
# let, dummy and empty; removal through links and revival by a write through the link
let la lb = 1 + 2; puts "$la $lb"; set lx 5; let lx += 1; puts $lx; set ln 1; let ln ++; puts $ln
set ly 5; let ly += 1 + 2; puts $ly; set e(1) 5; let e(1) += 2; puts $e(1)
const lk 1; puts [catch {let lk = 5}]; puts $lk
puts [catch {let a =}]
set big 9223372036854775807; let big ++; puts $big
puts [dummy -return a b]; puts <[empty 1 2]>
puts [dummy x]
set g 5; proc q {} {upvar g y; unset y}; q; puts $g
set ga(1) x; proc q2 {} {upvar ga y; unset y}; q2; puts $ga(1)
proc r {} {upvar g y; uplevel {unset g}; set y 1}; r; puts $g
const c2 1; proc r2 {} {upvar c2 y; uplevel {unset c2 -const}; set y 2}; r2; puts $c2
set gb(1) x; proc r3 {} {upvar gb y; uplevel {unset gb}; set y(2) z}; r3; puts [catch {set gb(1)}]; puts $gb(2)
puts [inspect nosuch]
set x 1; puts [inspect x]
puts [list [catch {unset a(}] [catch {unset a()}] [catch {unset {a(b}}] [catch {inspect a(}] <[varname (]> [catch {let = =}]]
puts [catch {unset \"}]
for {set i 0} {< $i 100000} {incr i} {set n$i n[+ $i 1]}; set n100000 n0; puts [chain n0]; puts [chain n0 -depth 3]
proc st {} {static sv 4; upvar gl l; upvar gar a; upvar ga g2; uplevel @0 {puts [clear]}; set l 5; set g2(3) w; return $l}
set gl 1; set gar(1) 2; puts [st]; puts "$gl [catch {set gar(1)}] $ga(3)"; puts [catch {set st::sv} v -quiet]
proc st2 {} {static sv 4; upvar gl l; uplevel @0 {puts [unset -glob * -nocomplain]}; set l 6; return $l}
set gl 1; set gar(1) 2; puts [st2]; puts "$gl $gar(1)"
