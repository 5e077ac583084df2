# Writes through upvar and global links reach the target, and every reader sees the new text.
proc grow {n} {upvar 1 L l; set i 0; while {< $i $n} {lappend l $i; incr i}; return [llength $l]}
set L {}; puts [grow 5]; puts $L
proc glue {n} {global G; set i 0; while {< $i $n} {append G x; incr i}; return $G}
set G {}; puts [glue 4]; puts $G
# reads through the link between writes
proc mixed {} {upvar 1 M m; append m a; set r $m; lappend m b; append r |[llength $m]|$m; append m c d; return "$r [string length $m] $m"}
set M 0; puts [mixed]; puts $M
# a chain of links: upvar of an upvar
proc inner {} {upvar 1 mid x; append x i; lappend x {j k}; return $x}
proc outer {} {upvar 1 C mid; append mid o; set r [inner]; return "$r / $mid"}
set C c; puts [outer]; puts $C
# the target unset mid-loop, then written through the link again
proc revive {} {global T; foreach v {a b c d} {append T $v; if {eq $v b} {unset ::T}}; lappend T e; return $T}
set T s; puts [revive]; puts $T
proc revive2 {} {upvar 1 U u; lappend u 1; uplevel 1 {unset U}; lappend u 2; append u 3; return $u}
set U 0; puts [revive2]; puts $U
# the target written by its own name between writes through the link
proc both {} {upvar 1 B b; append b 1; uplevel 1 {append B 2}; append b 3; lappend b 4; uplevel 1 {lappend B 5}; return $b}
set B {}; puts [both]; puts $B
# a link to an array element
proc elem {} {upvar 1 A(k) e; append e x; lappend e y; append e z; return $e}
array set A {k v}; puts [elem]; puts $A(k)
# a link to a constant, and to a typed variable
const K 5
proc cst {} {upvar 1 K k; set r [catch {append k 1} m]; puts "$r $m"; set r [catch {lappend k 1} m]; puts "$r $m"}
cst; puts $K
# -return and the result of lappend through a link
proc ret {} {upvar 1 R r; append r a; set x [append r b -return]; set y [lappend r c]; return "$x|$y"}
set R {}; puts [ret]; puts $R
# a link named by a word made at run time
proc named {} {set n W; upvar 1 $n w; set v w; append $v 1; lappend $v 2; return $w}
set W {}; puts [named]; puts $W
# a new global made by the write
proc fresh {} {global F; append F new; lappend F list; return $F}
puts [fresh]; puts $F
# a link left behind by a frame that returned
proc leave {} {set loc x; uplevel 1 [list upvar 1 loc g]; return}
catch {leave} m; puts $m
catch {puts <$g>} m; puts $m
catch {append g y; lappend g z; puts $g} m; puts $m
# listings of a link after writes through it
proc listed {} {upvar 1 Z z; append z a; vars z; lappend z b; vars; set z}
set Z 0; puts [listed]
# a loop of steps writing through a link, with the target read by its own name on the way
proc steps {} {upvar 1 S s; set i 0; while {< $i 6} {lappend s $i; incr i; if {== $i 3} {uplevel 1 {lappend S mid}}}; return $s}
set S {}; puts [steps]; puts $S
# reads through the link while the target changes by its own name and is unset
proc reads {} {upvar 1 R2 r; set out {}; foreach v {a b c} {lappend r $v; lappend out [llength $r]/[lindex $r end]/$r}; uplevel 1 {lappend R2 d}; lappend out [llength $r]/[lindex $r 3]; uplevel 1 {unset R2}; lappend out [catch {llength $r}]; set r new; lappend out $r [llength $r]; return $out}
set R2 x; puts [reads]; puts $R2
