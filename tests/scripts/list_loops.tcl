# foreach, lappend and lsort where the loop variable or the list changes under them
option autoexec off
# The body turns the loop variable into a link, unsets it, makes it a constant
proc linked {} {set out {}; foreach v {1 2 3 4} {lappend out $v; if {== $v 2} {unset v; global v}}; list $out $v}
set v none; puts [linked]; puts $v
set out {}; foreach v {a b c d} {append out $v; unset v}; puts $out
set out {}; foreach v {a b c} {append out $v; set v changed}; puts "$out $v"
puts [catch {foreach w {a b c} {unset w; const w k}} e]; puts <$w>
proc pairs {} {set out {}; foreach {a b} {1 2 3 4 5} {lappend out $a/$b; if {== $a 1} {unset a; global a}}; set out}
set a top; puts [pairs]; puts $a
set x(1) old; set out {}; foreach x(1) {p q} {append out ${x(1)}}; puts "$out $x(1)"
# The loop variable read through an `upvar` in a procedure the body calls
proc show {} {upvar 1 v w; return <$w>}
set out {}; foreach v {10 20 30} {append out [show]}; puts $out
# lappend: plain records, escapes, empty values, links, constants, elements
set l {}; foreach v {a {} {b c} {d$} \[e\] x\\y "f\tg" {h{}i}} {lappend l $v}; puts $l; puts [llength $l]
proc app {} {upvar 1 m m2; lappend m2 one; lappend m2 two; set m2}
set m zero; puts [app]; puts $m
set n [lappend fresh x]; puts "$n $fresh"
const k abc; puts [catch {lappend k z} e]; puts $k
set ar(1) a; lappend ar(1) b; puts $ar(1)
set s 5; set t [lappend s 6]; set s 7; puts "$t $s"
set q {}; set i 0; while {< $i 5} {lappend q $i; set r [lappend q -]; incr i}; puts $r
# lsort of integers: signs, leading zeros, equal keys in list order, descending, wide values
puts [lsort {10 9 -3 007 7 +2 0 -0 x 3x} -integer]
puts [lsort {10 9 -3 007 7 +2 0 -0 x 3x} -integer -decreasing]
puts [lsort {9223372036854775807 -9223372036854775808 99999999999999999999 -99999999999999999999 1 12345678901234567890} -integer]
puts [lsort {5 05 005 3 03} -integer]
puts [lsort {5 05 005 3 03} -integer -decreasing]
puts [lsort { 4  2 {1 3} "0" {} 7} -integer]
puts [lsort {b a C} -nocase]
# lindex on list texts read once: end words, numbers past the end, one element, line ends
set p {  a b
c  d 
}
puts <[lindex $p end]><[lindex $p end-1]><[lindex $p end-3]><[lindex $p end-9]><[lindex $p end--2]><[lindex $p ENDx]>
puts <[lindex $p 0]><[lindex $p 3]><[lindex $p 4]><[lindex $p -1]><[lindex $p 1 0]>
puts [catch {lindex "   " end}]
puts <[lindex {{a b}} end]><[lindex {{a b}} 0]><[lindex {x} 0]><[lindex {x} 5]><[lindex {{a b} c} 0 1]>
puts <[lindex {a "b c" d} end]><[lindex {a "b c" d} 1]><[lindex "a \"b\"\nc" 1]>
puts [catch {lindex "a \"b\"\nc" 0} e]<$e>
puts <[lindex "a {b c}" end]><[lindex "a\tb" end]>
