# A result lent by a variable keeps its text while other commands run, and never shows a later
# change of that variable: appends, in-place edits, links, a frame that goes, the value growing.
set l {}
set i 0
while {< $i 6} {lappend l $i; set y 1; incr i}
puts "$l / $y / $i"
set a [set b hello]
append b X
puts "$a $b"
set m [lappend l c]
lappend l d
puts "$m | $l"
set s abcdef
set x [set s]
mid s ZZ 2
puts "$x $s"
catch {set s abc} r
set s zzz
puts "$r $s"
proc loc {} {set v [string repeat a 3]; set v}
puts [loc]
proc first {} {set v first}
puts [first]
proc link {} {upvar 1 s t; set t linked; set u [set t]; set t changed; return $u}
set s old
puts "[link] $s"
set g ""
set i 0
while {< $i 300} {set g "$g$i,"; incr i}
puts "[string length $g] [string range $g 0 9]"
set n 5
set k [incr n]
incr n
puts "$k $n"
set arr(k) v
puts [set arr(k)]
set q [set p 1]
unset p
puts $q
set t1 [set t2 abc]
set t2 "$t2$t2"
puts "$t1 $t2"
