option autoexec off
puts [assert 5]
puts [catch {assert 0}]
assert 3 {== $_ 3} -v
assert 2 -var t -v
assert 4 {== $_ 4} -line 12 -v
puts [catch {assert 1 {== $_ 2} -line 7}]
puts [catch {assert 1 {nosuchcmd} -line 3}]
checkheap 12 -v
checkheap 5
puts [explain 1 + 2 * 3]
puts [catch explain]
set l {puts hi}
expand {$l}
set vx1 1
set vx2 2
const vc 3
puts [vars vx* -list]
puts [vars vc -const -list]
puts [vars vx* -q]
puts <[vars none* -list]>
vars vx1
vars vc -const
set _ 1
puts [catch {assert x}]
puts [catch {assert x -var vc}]
set s { }
loop i 0 17 {set s $s$s}
unset _
set r {== $_ 1}
puts [assert 1 $r$s]
puts [catch {explain (1 + 2}]
