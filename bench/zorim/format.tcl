set i 0; set sum 0
while {< $i @N@} {
  set t [format {%5d|%-8s|%.3f|%x} $i abc 3.14159 $i]
  scan $t {%d|%s} a b
  incr sum $a
  incr sum [string length $t]
  incr i
}
puts $sum
