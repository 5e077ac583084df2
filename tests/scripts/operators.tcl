puts [+ 0x10 &b11]
puts [** 3 2147483647]
puts [::+ 1 2]
puts [% 10000000000.0 3]
puts [* 2147483648.5 2147483648.5]
puts [* 4294967296.0 4294967296.0]
puts [% -9223372036854775808 -1]
set x 5; puts [+= x 2]; puts [+= x 0.5]; puts [+= 3 4]; set n 0xFF; incr n; puts $n; incr n -2; decr n 3; incr n -unsigned; puts $n; set a(1) 255; incr a(1) 1 -width 8; puts $a(1); set y 1; puts [+= y 0x10]
try {/ 1.0 0} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts "[catch {/ 1 0} r -quiet] $r [catch {/ 1.5 0.0} r -quiet] $r"
try {! abc} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {! &h10} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {incr nosuchvar} catch {set e $::errorMsg} -quiet; puts -nonewline $e
set arr(1) 1
try {incr arr} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {+++ &x1} catch {set e $::errorMsg} -quiet; puts -nonewline $e
set amp &q; try {incr amp} catch {set e $::errorMsg} -quiet; puts -nonewline $e
set a(x) abc; try {incr a(x)} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {/= 5 0} catch {set e $::errorMsg} -quiet; puts -nonewline $e
set m -9223372036854775808; puts "[catch {/= m -1}] $m [/= m -1 -unsigned] [*= m 2]"
# arithmetic: modes, wrapping, shifts
puts "[+ 1 2] [+ 1.5 1] [+ 1e5 1] [/ 7 2] [/ -7 2] [% -7 2] [- 5.5 0.25] [% 7.5 2]"
puts "[** 2 10] [** 2 0] [** 2 -1] [** 3 40] [** 2.0 0.5]"
puts "[>> -1 1] [>> -16 1 8] [<< 1 3 8] [<< 1 8 8] [<< 1 15 16] [>> -1 70 32] [<< 1 64] [<< 1 256] [>> 16 2.0]"
puts "[&& 2 4] [& 2 4] [&& 2.0 1] [|| 0 0] [| 1 2] [^ 3 1] [+ 9223372036854775807 1] [* 0x0100000000 0x0100000000]"
puts "[+ 99999999999999999999999 1] [+ 0b101 0o17] [+ 0b102 0] [+ &q 1] [+ abc 1] [+ 12abc 1] [+ 1.9e5 0]"
puts "[+ 1 [/ 1.0 3]] [** 10.0 400] [- 0.0 [** 10.0 400]]"
# relations
puts "[== 1 1.0] [== abc abc] [< 10 9] [< 10a 9] [< -1 1 -unsigned] [< -1 1] [> Z a] [>= {} {}] [!= 0x10 16] [<= 2 2]"
# text comparisons
puts "[eq {} {}] [eqi ABC abc] [eq ABC abc -nocase] [eqn abcd abxx 2] [nen abcd abxx 2] [lt abc abd] [gei b A] [ne a a] [eqn ABx abY 2 -nocase]"
puts "[catch {eqn abc abc}] [catch {eqi a b -nocase}] [catch {eq a b c}] [catch {eq a}]"
# not, complement, +++
puts "[! 0] [! 7] [! {}] [~ 0] [~ 0 -unsigned] [! 1.5] [~ 0x10] [~ 5 -UNSIGNED] [catch {! 1 2}] [+++ 9] [+++ 0x10]"
set p 4; +++ p; puts $p
# increment group
puts "[incr 5] [decr 5 2] [incr 5 1 -unsigned] [-- -1 -unsigned]"
set a(2) 65535; incr a(2) 1 -width 16; set a(3) 4294967295; incr a(3) 1 -width 32; set a(4) 5; incr a(4) 2 -width 12; puts "$a(2) $a(3) $a(4)"
set i 0; incr i; incr i; incr i -1; decr i; ++ i; ++ i 5; -- i; puts $i
set u -1; incr u 1 -unsigned; puts $u; set u -1; puts [incr u 0 -unsigned]
upvar 0 i j; incr j; puts "$i $j"
# a counter's kept number stands only for its own text
set k 0; while {< $k 4} {incr k; if {== $k 2} {set k &q; try {incr k} catch {puts -nonewline $::errorMsg} -quiet; set k 3}}; puts $k
set k 7; incr k; append k 0; incr k; puts $k; += k 1; set k "${k}x"; puts [+= k 1]
set k 1; incr k; set k "${k}x"; puts "[catch {incr k} r] $r $k"
set out {}; foreach start {8 98 199 999 -3 -1 007 0x0F 999999999999999998} {set k $start; incr k; incr k; lappend out $k}; puts $out
set k 5; while {< $k 12} {incr k 3}; set j -2; while {< $j 2} {incr j}; set m 10; decr m; decr m; puts "$k $j $m"
