# Integer sorts of plain list text: signs, leading zeros, equal keys in list order, line ends
set l {10 -3 007 +5 7 0 -3 5 1000000000000000000000 -0}
puts [lsort $l -integer]
puts [lsort $l -integer -decreasing]
set nl [format %c 10]
set cr [format %c 13]
puts [lsort "3${nl}1$cr${nl}2  0 " -integer]
puts [lsort {b 2 a 1} -integer]
# Elements a reader acts on are written as the general path writes them
puts [lsort {3 {$x} 1 #2} -integer]
puts [lsort {4 a;b 2 {x y}} -integer]
puts [lsort {} -integer]
set big {}
for {set i 0} {< $i 300} {incr i} {lappend big [% [* $i 37] 100]}
set s [lsort $big -integer]
puts "[llength $s] [lindex $s 0] [lindex $s 5] [lindex $s end]"
puts [lrange [lsort $big -integer -decreasing] 0 4]

# foreach elements read as numbers by a counting body, then changed by it
set sum 0
foreach v {1 2 007 -3 +4 12345678901234567890 5} {
  if {== [string length $v] 20} {continue}
  incr sum $v
}
puts $sum
set sum 0
foreach v {5 6 7} {append v 0; incr sum $v}
puts "$sum $v"
set sum 0
foreach v {5 6 7} {set v x$v; catch {incr sum $v}}
puts "$sum $v"
proc linked {} {
  upvar w alias
  set total 0
  foreach alias {1 2 3} {incr total $alias}
  return $total
}
puts "[linked] $w"

# lappend of a counter's digits, a link to it and a changed counter
set l {}
set i 8
lappend l $i
incr i
lappend l $i
set i 010
lappend l $i
set i {a b}
lappend l $i
upvar i j
set i 41
incr i
lappend l $j
puts $l
puts [llength $l]

# Short values written over a variable's own text, and its loan as a result
set y abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789
set y 1
puts "$y [string length $y]"
set y $y
puts $y
set l {}
for {set i 0} {< $i 5} {incr i} {lappend l $i; set y $i$i}
puts "$l $y [set y]"

# foreach over plain list text while the body rewrites the list it came from
set l {1 2 3 4}
set seen {}
foreach v $l {set l {9 9}; lappend seen $v; if {== $v 3} {break}}
puts "$seen | $l | $v"
set seen {}
foreach v "a${nl}b${cr}${nl}c  d " {if {eq $v b} {continue}; lappend seen $v}
puts "$seen [llength $seen]"
foreach v {} {puts never}
set arr(k) 0
foreach arr(k) {5 6} {incr arr(k)}
puts $arr(k)
puts [catch {foreach v {1 2 3} {if {== $v 2} {error stop$v}}} message]
puts "$message $v"
