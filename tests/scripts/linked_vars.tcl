# Linked variables (global, upvar): a link reads its target's text as it is, comparisons see its
# value, and a link to one array element takes every write as that element.
# Empty targets read, grow and append as empty texts.
set e ""
proc r {} {global e; puts "<$e>"}
r
proc a {} {global e; lappend e item}
a; puts "<$e>"
set f ""; proc b {} {upvar f x; append x Z}; b; puts "<$f>"
set g ""; proc c {} {upvar g x; lappend x 1; return "<$x>"}; puts [c]
# Comparisons inside a procedure see the linked value, as arithmetic does.
set n 5
proc compare {} {global n; puts "[expr {$n == 5}] [expr {$n + 0}] [expr {$n eq 5}] [expr {$n <= 5}] [expr {5 == $n}]"}
compare
proc cmp_up {} {upvar n m; puts "[expr {$m == 5}] [expr {$m != 5}]"}
cmp_up
proc cond {} {
  global n
  option expression on
  if {$n == 5} {puts if-yes} else {puts if-no}
  set k 0; while {$n == 5} {incr k; if {$k >= 2} {break}}; puts while-$k
  option expression off
}
cond
set ::s ab; proc joined {} {global s; puts [expr {"$s$s" eq "abab"}]}; joined
# Element links write their element, whichever command writes.
set a(1) x; upvar @0 a(1) el
set el v; puts [catch {append el Y} m]:$m; puts "append $a(1) $el"
set a(1) x; puts [catch {dict for {el v} {k1 v1} {}}]; puts "dict-for $a(1)"
set a(1) x; puts [catch {dict map {k el} {k2 v2} {set el}}]; puts "dict-map $a(1)"
set d {el w1}; set a(1) x; puts [catch {dict with d {}}]; puts "dict-with $a(1)"
stack create st 4; stack push st s1 s2
set a(1) x; puts [catch {stack foreach st el {}}]; puts "stack-foreach $a(1)"
set srt(p) 3; set srt(q) 1; set a(1) x; puts [catch {array sort srt el}]; puts "array-sort $a(1)"
store add key stored; set a(1) x; puts [catch {store peek key -var el}]; puts "store-peek $a(1)"
set a(1) x; puts [catch {store get key -var el}]; puts "store-get $a(1)"
# Reading an element link gives the element, not the array.
set a(7) seven; upvar 0 a(7) l; puts "[set l] $l"
proc inproc {} {upvar a(1) z; set z q; append z R; dict for {z v} {K V} {}; puts "[set z] $::a(1)"}
inproc
# A name linked to an array element, read in a loop's planned commands: each pass reads the element.
set b(j) k; upvar 0 b(j) c
set c -2; set n 0; while {< $n 4} {incr n; incr c $c}; puts "$c $b(j)"
set c -2; set n 0; while {< $n 3} {incr n; set c [+ $c $c]; puts -nonewline "$c "}; puts $b(j)
set c 1; set n 0; while {< $n 3} {incr n; lappend r [string length $c]; append c 00}; puts "$r $b(j)"
