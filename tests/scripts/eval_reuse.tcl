# Scripts run again and again remember commands, variables and counts between runs; every change
# made while they run must still be seen on the next pass.
# a command renamed, redefined, removed and created while the loop that calls it runs
proc a {} {return A}
proc b {} {return B}
set out {}
set i 0
while {< $i 6} {
  append out [a]
  if {== $i 1} {rename a old_a; rename b a}
  if {== $i 3} {rename a {}; proc a {} {return C}}
  incr i
}
puts $out
set out {}
loop k 0 4 {
  if {== $k 2} {proc later {} {return L}}
  if {== $k 3} {rename later {}}
  append out [catch {later} m]<$m>
}
puts $out
# a variable unset and made again, set by another command, or turned into a text between counts
set n 5
set out {}
loop k 0 3 {incr n; append out $n,; unset n; set n [+ 100 $k]}
puts $out$n
set n 1; loop k 0 3 {incr n; set n [+ $n 10]; incr n 2}; puts $n
set n 1; loop k 0 2 {incr n; append n 0}; puts $n
set n 7; loop k 0 2 {incr n; set n x}; puts [catch {incr n} m]$m
# the same body in frames of different calls, and a local that shadows nothing on one pass
proc count {step} {set s 0; loop k 0 3 {incr s $step}; return $s}
puts [count 1]/[count 5]/[count -2]
set g 1
proc reads {} {set r {}; loop k 0 3 {if {== $k 1} {set g local}; append r [catch {set g} v]$v/}; return $r}
puts [reads]
# a link made, and its target unset, between passes over the same words
proc linked {} {
  set r {}
  loop k 0 3 {
    if {== $k 1} {upvar 1 far t}
    if {== $k 2} {unset -nocomplain ::far}
    append r [catch {set t} v]$v/
  }
  return $r
}
set far F
puts [linked]
# a script text replaced by the script that runs it
set body {append out 1; set body {append out 2}}
set out {}; loop k 0 3 {eval $body}; puts $out
# counting through a link and through a "::" name, and a count whose variable comes later
proc bump {} {upvar 1 c c; incr c; incr ::g2 2}
set c 0; set g2 0; loop k 0 3 {bump}; puts $c/$g2
set out {}; loop k 0 3 {append out [catch {incr later_n} m]$m/; set later_n [* $k 5]}; puts $out
