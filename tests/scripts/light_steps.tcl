# return and if answered in the engine: counts, traces, renames, codes and the frame's words as the
# handlers give them, call after call.
proc lv {} {set r {}; foreach i {1 2 3} {if {< $i 3} {lappend r [info level 0]}}; return $r}
puts [lv]; puts [lv]
proc cnt {n} {if {< $n 1} {return done}; return [cnt [- $n 1]]}
cmdcount -reset; puts [cnt 5]; puts [cmdcount]
proc rr {} {if {< 0 1} {return x}; return y}
set i 0
while {< $i 4} {
  if {== $i 2} {rename return ret_; proc return {v} {ret_ "wrapped $v"}}
  puts [rr]
  incr i
}
rename return {}; rename ret_ return
proc ri {} {if {< 0 1} {return x}; return y}
set i 0
while {< $i 4} {
  if {== $i 2} {rename if if_; proc if {c b} {puts "my if"; uplevel 1 [list if_ $c $b]}}
  puts [ri]
  incr i
}
rename if {}; rename if_ if
trace add if
trace add return
proc tr {n} {if {< $n 1} {return 0}; return [+ 1 [tr [- $n 1]]]}
puts [tr 2]; puts [tr 2]
trace remove if
trace remove return
puts [tr 3]
proc code {n} {if {< $n 1} {return -code break}; return [code [- $n 1]]}
puts [catch {code 2} m]; puts [catch {code 2} m]
proc nested {} {set s 0; foreach i {1 2 3 4} {if {== $i 3} {return $s}; incr s $i}; return none}
puts [nested]; puts [nested]
set x 5
proc lent {} {global x; if {< 0 1} {set x}}
puts [lent]; puts [lent]
