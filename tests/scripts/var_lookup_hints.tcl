# A `$x` read over and over while other variables come and go still reads the right record after
# x itself is unset and made again, swapped, or its procedure frame is gone and another takes it.
set x 0; set y 100; set i 0; set log {}
while {< $i 6} {
  set other$i $i
  if {== $i 2} {unset x; set x 2}
  if {== $i 4} {swap x y}
  set log "$log $x"
  unset other$i
  incr i
}
puts $log
proc p {v} {set n 0; while {< $n 2} {set t$n $v; set v "$v+"; incr n}; return $v}
puts "[p a] [p b] [catch {set t0}]"
set i 0
while {< $i 3} {if {== $i 1} {unset x}; puts [catch {set x} m]; incr i}
