# List access and editing. Reports print as "message \r\n" (verbose is on in the test host).
option autoexec off
puts [list a {b c} {}]
puts <[list]>
puts <[args x {y z}]>
puts [llength {a {} b}]
puts [llength {a b} c]
puts [lcount {a b c}]
puts [is_list {a b}][is_list {}]
set lc {a b  
}
puts [lcount lc -var]
puts <$lc>
# lindex: end words in any case, numbers, paths
puts [lindex {a b c} end-1]
puts [lindex {a b c} END]
puts [lindex {a b c} end-7]
puts [lindex {a b c} end--2147483648]
puts <[lindex {a b c} 5]>
puts [lindex {{x y}} 3]
puts [lindex a 5]
puts [lindex {a {b c}} 1 0]
puts [lindex {a {b c} d} {1 1}]
puts [lindex {a b} {}]
puts [catch {lindex {a b} x}]
puts [catch {lindex {} end}]
puts [catch {lindex "\"a\"
b" end}]
# lrange: empty elements survive; first above last gives ""
puts [lrange {a b c d} 1 end]
puts [lrange {a b c d} 0 END]
puts <[lrange {} 0 end]>
puts <[lrange {a {} b} 0 end]>
puts [catch {lrange {a b c d} 1 9}]
set kept 5
puts <[lrange {a b} 1 0]>
# lreplace and lreverse
puts [lreplace {a b c d} 1 2 x]
puts [lreplace {a b c d} 0 1 x]
puts <[lreplace {a b c} 0 end]>
puts [lreplace {a b c} endx endx z]
puts [lreplace {a b} 1 end--2147483648 x]
puts <[lreplace {a {} b} 0 0 x]>
puts [catch {lreplace {a b c} 2 1}]
puts [catch {lreplace {} 1 1 x}]
puts [lreverse {a {b c} d}]
puts <[lreverse {a {} b}]>
puts <[lreverse {a
b {x
y}}]>
# lset: every failure keeps the variable (and creates none)
set v {a b c}
puts [lset v 1 x]
puts [lset v end Z]
puts [lset v end-1 Y]
set v {a {b c}}
puts <[lset v 1 0 X]>
set v {a b}
puts [catch {lset v 5 x}]
puts $v
puts [catch {lset v 5 0 x}]
puts [catch {lset v -1 x}]
puts [catch {lset v endx q}]
puts $v
set h(1) 2
puts [catch {lset h 1 x}]
puts [catch {lset nv 3 x}]
puts [catch {set nv} -quiet]
lset h(1) 0 y
puts $h(1)
upvar 0 v lv
lset lv 0 q
puts $v
# lappend: escaped values, line ends braced, links and elements written as set writes them
puts <[lappend n {a b} {} c]>
lappend e {$x}; puts [lsearch -exact $e {$x}]
lappend m "x
y"; puts [llength $m]
puts [catch {lappend h x}]
puts [catch {lappend {} x}]
lappend arr(k) p q; puts $arr(k)
upvar 0 L lk
set L a
lappend lk x
puts $L
set r [lappend s a]; lappend s b; puts $r; puts $s
lappend sp {a $b} {} {[x]} "t\tu" {{y}} \\; puts $sp; puts [llength $sp]; puts [lindex $sp 3]
# lassign
puts "<[lassign {1 2} a b c]> <$c>"
puts [lassign {1 2 3} a]
puts <[lassign {a {b c} d e} x]>
lassign {1 2} t(x) u; puts $t(x)
puts [lappend keep z][lassign {w} keep]
puts $keep
# lrand
puts <[lrand {}]>
puts [lrand {q}]
puts [in {a b c} [lrand {a b c}]]
# join and split
puts [join {a {b c} d} -]
puts [join {a {{b c}} d} -]
puts [join {a {} b} ,]
puts [join {a b}]
puts [split a,b,,c ,]
puts [split abc]
puts [split {a b} ,]
puts [split {a b} {}]
puts [split a,,b , -literal]
puts [split a,b, , -literal]
puts [split a,b, ,]
puts [catch {split {} ,}]
split ab , -array sa
puts $sa(0)
puts [catch {split ab , -array sa}]
puts [split xyz {} -array su]
puts $su(2)
# list_to_array and array_to_list
puts [list_to_array {p q} t2 5]
puts $t2(5)$t2(6)
list_to_array {a b} t3 2147483647
puts $t3(2147483648)
set h2(x) 1
puts <[array_to_list h2]>
puts [array_to_list h2 -values]
array_to_list h2 into
puts <$into>
puts [catch {array_to_list nosuch}]
set sc 1
puts [catch {array_to_list sc}]
# unclosed text and extreme indices
puts [lindex "{a" 0]
puts <[join "{" -]>
puts [lrange "{a" 0 0]
puts <[lrange {a} 2147483647 -2147483648]>
puts [lindex {a} end-2147483647]
# an element link writes into its element
set el(k) a
upvar 0 el(k) ek
lappend ek z
puts $el(k)
lset ek 0 q
puts $el(k)
lassign {1 2} ek
puts $el(k)
puts [lsearch -all -inline {{a
b} c} *]
# lmap: the lambda runs through apply; error, exit and stop end it with their code
puts [lmap {x {return $x$x}} {a b}]
puts <[lmap {x {return $x}} {}]>
puts <[lmap {x {return {}}} {a b}]>
puts <[lmap {x {return "$x y"}} {a}]>
puts [catch {lmap {x {error boom}} {a}}]
puts [catch {lmap {x {exit 3}} {a}}]
puts [catch {lmap {x {stop}} {a}}]
# procedures: "" not the old result, upvar links, and results shared with written variables
proc f {} {set x 5; lrange {a b} 1 0}
puts <[f]>
proc add {n} {upvar 1 $n v; lappend v x}
set L2 a; add L2; puts $L2
proc f2 {} {set l x; lappend l y; lassign {1} q}
puts [f2]
set gl {}
proc g {} {lappend ::gl z; lassign {w} ::gl}
puts [g]; puts $gl
set p {}; loop i 0 100000 {lappend p 0}; set d x; puts [lset d $p y]
set n 0; set big {}
while {< $n 1000} {lappend big $n; incr n}
puts "[llength $big] [lindex $big end] [lindex [lsort $big -integer -decreasing] 0]"
