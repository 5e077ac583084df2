# lset of one element, on texts a rebuild writes as they are and on texts it writes anew.
set l {a b c d}; lset l 1 x; puts "<$l> [lindex $l 1]"
lset l 0 first; lset l end last; lset l end-1 pen; puts "<$l> [llength $l]"
# Values that need quoting, spaces, or nothing.
set l {a b c}; lset l 1 {p q}; puts "<$l>"
set l {a b c}; lset l 1 {}; puts "<$l> [llength $l]"
set l {a b c}; lset l 2 "x\{y"; puts "<$l>"
set l {a b c}; lset l 0 {$v}; puts "<$l>"
set l {a b c}; lset l 0 #c; puts "<$l>"
set l {a b c}; lset l 1 #c; puts "<$l>"
set l {#a b c}; lset l 1 z; puts "<$l>"
set l {a b c}; lset l 1 \\; puts "<$l>"
set l {a b c}; lset l 1 "x;y"; puts "<$l>"
# Odd separators, braces and quotes in the text.
puts [catch {set l "a  b   c"; lset l 1 x} m]; puts "m=$m <$l>"
puts [catch {set l " a b c "; lset l 2 x} m]; puts "m=$m <$l>"
puts [catch {set l "a\nb\nc"; lset l 1 x} m]; puts "m=$m <$l>"
puts [catch {set l "a\tb c"; lset l 0 x} m]; puts "m=$m <$l>"
puts [catch {set l {a {b c} d}; lset l 2 x} m]; puts "m=$m <$l>"
puts [catch {set l {a "b c" d}; lset l 0 x} m]; puts "m=$m <$l>"
puts [catch {set l {a $b [c]}; lset l 0 x} m]; puts "m=$m <$l>"
# Longer and shorter elements: the tail moves.
set l {a b c d e}; lset l 2 longer_element; lset l 3 y; lset l 2 s; puts "<$l>"
# Index forms and errors.
set l {a b c}; puts [catch {lset l 3 x} m]; puts "m=$m l=$l"
puts [catch {lset l end-3 x} m]; puts "m=$m l=$l"
puts [catch {lset l -1 x} m]; puts "m=$m l=$l"
lset l 01 y; lset l end-0 z; puts "<$l>"
puts [catch {lset nothere 0 x} m]; puts "m=$m"
set e {}; puts [catch {lset e 0 x} m]; puts "m=$m e=<$e>"
set one only; lset one end x; lset one 0 y; puts "<$one>"
puts [lset l 1 ret]
# Reading by index after each write.
set l {}; set i 0; while {< $i 40} {lappend l a; incr i}
set i 0; while {< $i 40} {lindex $l $i; lset l $i [+ $i 100]; incr i}
puts "[lindex $l 0] [lindex $l 17] [lindex $l end] [llength $l]"
set i 0; while {< $i 40} {puts -nonewline [lindex $l $i]; lset l $i x$i; incr i}; puts ""
puts [lrange $l 0 3]
# Through a link, and nested indices.
proc up {} {upvar 1 g ll; lset ll 1 mid; lset ll end tail}
set g {a b c}; up; puts "g=$g"
set n {a {b c} d}; lset n 1 0 x; puts "<$n>"
set n {a b c}; lset n 1 {}; puts "<$n>"
# A command trace on lset, and lset renamed.
set l {a b c}; trace add lset; lset l 1 t; trace remove lset; puts "<$l>"
rename lset ls_; proc lset {n i v} {upvar 1 $n x; set x "$x/$i=$v"}
set l {a b}; lset l 0 z; puts "<$l>"; rename lset {}; rename ls_ lset
# A counter's text.
set c 5; lset c 0 7; incr c; puts "c=$c"
# Writes between the lset calls: other texts of the same length, appends, two lists in turn.
set l {a b c d}; lset l 1 x; set l {p q r s}; lset l 2 y; puts "<$l>"
lset l 3 long; lappend l t; lset l end u; append l v; lset l 0 w; puts "<$l>"
set m {1 2 3}; set i 0
while {< $i 6} {lset l [% $i 4] m$i; lset m [% $i 3] [* $i 11]; incr i}; puts "<$l> <$m>"
set l {a bb ccc dd e}; lset l 1 B; lset l 2 CCCCC; lset l 0 {}; lset l 3 z; puts "<$l> [lindex $l 2] [lindex $l end]"
set l {a b c}; set i 0; while {< $i 4} {catch {lset l 1 $i}; incr i; if {== $i 2} {unset l}}; puts "<[info exists l]>"
