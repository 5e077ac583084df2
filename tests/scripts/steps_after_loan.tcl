# A counter or operator step that follows a command whose result is a variable's own text: the
# step's value becomes the result and the variable keeps its text.
proc count {n} {set s [string repeat ab $n]; incr n}
proc self {n} {set n [string repeat 1 $n]; incr n 2}
proc less {a} {set t [set a]; < $a 3}
proc kept {n} {set s [string repeat ab $n]; incr n; list $s $n}
foreach k {1 2 3 4} {lappend out [count $k] [self $k] [less $k] [kept $k]}
puts $out
set i 0
set seen {}
while {< $i 5} {set s [expr {$i * 2}]; incr i; set last [set s]; lappend seen $last $s}
puts "$seen $i $s"
set i 0
while {< $i 3} {set v [set i]; incr i; lappend seen $v}
puts "$v $i [lrange $seen end-2 end]"
