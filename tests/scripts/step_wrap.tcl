# Integer steps and expression code on numbers past the short ones wrap as the commands do.
set k 1; set s -10; set i 0
while {< $i 3} {
  puts [list $i [expr {$k - 999999999999999999 - 999999999999999999 * $s}]]
  set t [expr {$k - 999999999999999999 - 999999999999999999 * $s}]
  puts $t
  incr i
}
set big 0; set i 0
while {< $i 9} {incr big 999999999999999999; incr i}
set low -999999999999999998; set i 0
while {< $i 3} {puts [list $i [- $low $big] [+ $big $big] [- $big $low]]; incr i}
