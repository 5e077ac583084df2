option autoexec off
# Reading, classifying, constants, enumerations, statics, chains and swaps
clear; set a 1; set {b c} 2; set -x 3; puts [clear -list]; puts <[clear -list]>
puts <[item v def]>; set v {}; puts <[item v def]>; puts [item abc -literal]
proc cnt {} {static n 0; incr n}; cnt; cnt; puts [cnt]; puts ${cnt::n}
proc s2 {} {static k 5; static k 6; return $k}; puts [s2]
proc s3 {k} {static k 1; return $k}; puts [catch {s3 9}]
const k 1; puts [catch {const k 2}]; const k 3 -nocomplain; puts $k
puts [enum a1 b1 {c1 = 10} d1]; puts "$a1 $b1 $c1 $d1"; puts [catch {enum a1}]; puts [enum a1 e1 -nocomplain]; puts $e1
puts [catch {enum {f = 1.5}}]
enum {g1 = 2147483647} g2; puts $g2
set ca b; set b c; puts [chain ca]; set cy1 cy2; set cy2 cy1; puts [chain cy1]; set s s; puts [chain s]; puts [chain nosuch dflt]; puts [catch {chain nosuch}]
puts [type 42]; set xv 5; puts [type xv -var]; const kc 1; puts [type kc]; set ar(1) 1; puts [type ar]
puts [varname ::arr(k)]
set s1 1; set s2 2; swap s1 s2; puts "$s1 $s2"; const k9 1; puts [catch {swap s1 k9}]; puts [catch {swap s1 nope}]
set g 1; proc p {} {set l 2; swap ::g l; return "$l [set ::g]"}; puts [p]; puts $g
set sa 1; set sb 2; proc ps {} {upvar sa x; swap x ::sb; return $x}; puts [ps]; puts "$sa $sb"
cnt; ::cnt; puts [cnt]
proc dl {} {upvar dg y; uplevel {unset dg}; return [unset y]}; set dg 1; puts [dl]
