# foreach whose body runs as integer steps, the loop variable written in place, under everything
# that may change what the steps stood on
proc show {args} {puts $args}
proc sum {l} {set s 0; foreach v $l {incr s $v}; list $s $v}
show [sum {1 2 3 4 5}]
show [sum "1\n2\r3  4 "]
show [sum {0 -1 -0 007 +3 -99 999999999999999999 1000000000000000000 -999999999999999999}]
show [sum {9223372036854775807 1}]
show [catch {sum {1 2 x 4}} e] $e
show [catch {sum {1 1.5 2}} e] $e
show [catch {sum {1 0x10 2}} e] $e
set s 0; foreach w {} {incr s $w}; show $s [info exists w]
# The result foreach leaves, the commands it counts
set s 0; show <[foreach v {1 2 3} {incr s $v}]> $s $v
set s 0; set c [cmdcount]; foreach v {1 2 3} {incr s $v}; show [- [cmdcount] $c]
set s 0; show <[foreach v {1 2} {incr s $v; setresult x}]>
set s 0; show <[foreach v {4 5} {incr s $v; + $s 1}]>
# The loop variable is the counter, the list variable, a parameter
set s 0; show <[foreach s {1 2 3} {incr s $s}]> $s
proc own {v} {foreach v {1 2 3} {incr v 10}; set v}; show [own 7]
set l {1 2 3}; set s 0; foreach l $l {incr s $l}; show $s $l
proc counted {} {set n 0; foreach v {5 6 7} {incr v; incr n $v}; list $n $v}; show [counted]
# The body rewrites or unsets the loop variable, or changes the list
set s 0; foreach v {1 2 3} {incr s $v; set v abc}; show $s $v
set s 0; foreach v {1 2 3} {incr s $v; unset v}; show $s [info exists v]
set s 0; foreach v {1 2 3} {incr s $v; set v [string repeat x 40]}; show $s [string length $v]
set l {1 2 3}; set s 0; foreach v $l {incr s $v; lappend l 9}; show $s $l
set s 0; foreach v {1 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa 2 3} {append s .$v}; show $s
proc relinked {} {set s 0; foreach v {1 2 3 4} {incr s $v; if {== $v 2} {unset v; global v}}; list $s $v}
set v 100; show [relinked] $v
# A linked loop variable, an array element, a global name, a constant
proc linked {} {upvar 1 g v; set s 0; foreach v {1 2 3} {incr s $v}; set s}
set g 0; show [linked] $g
set s 0; foreach ::gv {4 5 6} {incr s $::gv}; show $s $gv
const k 1; set s 0; show [catch {foreach k {1 2} {incr s $k}} e] $s $k
# break, continue, errors
set s 0; foreach v {1 2 3 4 5} {incr s $v; if {== $v 3} break}; show $s $v
set s 0; foreach v {1 2 3 4 5} {incr s $v; continue; incr s 100}; show $s $v
set s 0; show [catch {foreach v {1 2 x 4} {incr s $v; incr s $v}} e] $e $s $v
proc inner {} {set s 0; foreach v {1 2 3} {incr s $v; if {== $v 2} {return $s}}; return none}; show [inner]
# The command table and the hooks change mid-loop
set s 0; foreach v {1 2 3 4} {incr s $v; if {== $v 2} {rename incr incr_; proc incr {n d} {upvar 1 $n x; set x [+ $x $d 100]}}}
show $s; rename incr {}; rename incr_ incr
set s 0; foreach v {1 2 3} {incr s $v; if {== $v 1} {trace add incr}}; trace remove incr; show $s
# Several names, several lists, lists that are not plain words
set s 0; foreach {a b} {1 2 3 4 5} {incr s $a; incr s [string length $b]}; show $s $a <$b>
set s 0; foreach a {1 2} b {10 20 30} {incr s $a; incr s $b}; show $s
set s 0; foreach v {1 {2} "3" 4} {incr s $v}; show $s
set out {}; foreach v {a\ b {c d} "e f" {}} {lappend out <$v>}; show $out
set s 0; set l {7 8 9}; llength $l; foreach v $l {incr s $v}; foreach v $l {incr s $v}; show $s
# Nested loops over one variable
set s 0; foreach v {1 2} {foreach v {10 20} {incr s $v}; incr s $v}; show $s $v
