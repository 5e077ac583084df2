# Counts and reads through `global` and `upvar` links, in one body and in loops, and operands past
# eighteen digits, which the arithmetic reads wrapping past 64 bits.
set ga 1; set gb 10
proc g1 {d} {global ga gb; set r "$ga $gb"; incr ga; incr gb $d; decr gb; append r " $ga $gb"; return $r}
puts [g1 5]; puts [g1 7]; puts "$ga $gb"
# a name read right after its link is made, then unset through the link and made again
proc g2 {} {global ga; set r $ga; incr ga 2; lappend r $ga; unset ::ga; lappend r [catch {set ga} m] $m [catch {incr ga} m] $m; set ::ga 40; lappend r [catch {incr ga} m] $m; return $r}
puts [g2]; puts $ga
# counting in a loop through a link while the target is unset midway
proc g3 {} {global gc; set i 0; while {< $i 5} {incr gc; incr gc $i; if {== $i 2} {unset ::gc; lappend out [catch {incr gc} m] $m}; incr i}; lappend out $gc; return $out}
set gc 0; puts [catch {g3} m]; puts $m; puts [catch {set gc} m]; puts $m
# a link to an array element, counted
proc e1 {} {upvar 1 A(k) v; incr v; incr v 3; set i 0; while {< $i 3} {incr v 10; incr i}; return $v}
array set A {k 1}; puts [e1]; puts $A(k)
proc e2 {} {global A; upvar 0 A(k) w; incr w -5; return $w}
puts [e2]; puts $A(k)
# a target that holds no number, a constant, a list
set gs abc; proc s1 {} {global gs; list [catch {incr gs} m] $m $gs}; puts [s1]
const K 5; proc k1 {} {upvar 1 K k; list [catch {incr k} m] $m $k}; puts [k1]
# the forms of upvar: a level and two names, a level and one name, two names, the global frame
proc u1 {} {upvar 1 ua x; upvar ub y; upvar 1 uc; upvar @0 ga z; incr x; incr y 2; incr uc 3; incr z 4; list $x $y $uc $z}
set ua 1; set ub 2; set uc 3; puts [u1]; puts "$ua $ub $uc $ga"
# a link to a link: the chain is written through to the first target
proc u2 {} {upvar 1 ua m; u3; incr m; return $m}
proc u3 {} {upvar 2 ua n; upvar 1 m p; incr n 100; incr p 1000; list $n $p}
puts [u2]; puts $ua
# one name linked again in a loop to other variables (the link taken away first)
proc u4 {} {foreach t {ua ub uc} {upvar 1 $t v; incr v; incr v 5; lappend out $v; unset v}; return $out}
puts [catch {u4} m]; puts $m; puts "$ua $ub $uc"
proc u5 {} {set out {}; foreach t {ua ub} {lappend out [catch {upvar 1 $t v} m] $m; incr v}; return $out}
puts [u5]; puts "$ua $ub"
# a second upvar of a name already linked is refused, and the first link stays
proc u6 {} {upvar 1 ua v; lappend out [catch {upvar 1 ub v} m] $m; incr v; lappend out $v; return $out}
puts [u6]; puts "$ua $ub"
# a local of the name already there is refused
proc u7 {} {set v 1; list [catch {upvar 1 ua v} m] $m [catch {global v} m2] $m2}
puts [u7]
# a target that is not there yet, and one in the same frame
proc u8 {} {upvar 1 fresh f; incr f 2; upvar 0 f g; incr g 3; list $f $g}
puts [catch {u8} m]; puts $m; puts [catch {set fresh} m]; puts $m
# operands past eighteen digits
set big 1234567890123456789
set i 0
while {< $i 2} {
  lappend w [+ $big 1] [- -9999999999999999999 1] [* 9223372036854775807 3] [% 12345678901234567890 7]
  lappend w [< 9999999999999999999 1] [> $big 123456789012345678] [== $big 1234567890123456789] [/ -18446744073709551617 2]
  lappend w [+ 99999999999999999 1] [+ 9999999999999999 1] [- 0 $big] [+ 10000000000000000000 0]
  set n 5; incr n 12345678901234567890; lappend w $n
  set n 5; incr n -12345678901234567890; lappend w $n
  incr i
}
puts [lrange $w 0 13]; puts [expr {[lrange $w 0 13] eq [lrange $w 14 end]}]
# lset in place and lindex of the same list in one loop, elements growing and past the end
proc ls1 {} {set l {1 2 3 4}; set out {}; set i 0; while {< $i 6} {lset l [% $i 4] [* $i 111]; lappend out [lindex $l [% [+ $i 1] 4]] [lindex $l 7] [lindex $l 0]; incr i}; lappend out $l; return $out}
puts [ls1]
proc ls2 {} {set l {5 6}; set i 0; while {< $i 3} {lset l 1 x$i; lappend out [lindex $l 1] <[lindex $l 2]>; incr i}; set m $l; lset m 0 {a b}; lappend out [lindex $l 0] [lindex $m 0] [lindex $m 1]; return $out}
puts [ls2]
# global of a name given twice, of a global not there yet, with -value, and again in a loop
proc gg {} {set out [list [catch {global ga ga} m] $m]; global gnew; set gnew 1; global gv -value 7; lappend out $ga $gnew $gv; foreach x {1 2} {lappend out [catch {global gb ga} m] $m}; return $out}
puts [gg]; puts "$gnew $gv"
proc gh {} {upvar 1 ga a; upvar 1 gb; set i 0; while {< $i 3} {incr a; incr gb 2; incr i}; list $a $gb}
puts [gh]; puts [gh]; puts "$ga $gb"
# lset written in place: a value that is the list's own text or the result lent from it, a list
# reached through a link, the end forms, a bad index
proc lq {} {set s 9; set i 0; while {< $i 2} {lset s 0 $s; lset s 0 [set s]; lappend out $s; incr i}; set m {1 2 3}; lset m 1 [lindex $m 2]; lappend out $m; return $out}
puts [lq]
set gl {a b c d e}
proc lg {} {global gl; set i 0; while {< $i 4} {lset gl $i [+ $i 10]; incr i}; lset gl end x; lset gl end-1 [set gl]; lset gl end-1 y; list [catch {lset gl 9 z} m] $m $gl}
puts [lg]; puts $gl
