# Call frames reused from call to call: locals never leak into the next call, a frame that grows
# past a few variables finds them all by name, links and unsets behave the same either way.
proc locals {n} {
  for {set i 0} {< $i $n} {incr i} {set v$i [* $i $i]}
  set out {}
  for {set i 0} {< $i $n} {incr i} {append out [set v$i] { }}
  unset v1
  set v1 again
  swap v0 v2
  return "$out| $v0 $v1 $v2 [catch {set v1x}]"
}
foreach n {3 8 9 20} {puts [locals $n]}
# a record unset while a link holds it comes back when the link writes it; a new record of the same
# name stands beside it
proc shadow {pad} {
  for {set i 0} {< $i $pad} {incr i} {set p$i $i}
  set x 1
  upvar 0 x y
  unset x
  set x 2
  set y 3
  set a $x
  unset x
  return "$a [set x] [catch {set y}]"
}
puts [shadow 0]; puts [shadow 12]
# an error deep in a recursion unwinds every frame; the next calls start empty
proc deep {n} {set mark$n $n; if {< $n 1} {error boom}; deep [- $n 1]}
puts [catch {deep 30} m]; puts $m
proc fresh {} {return [catch {set mark3}][catch {set n}]}
puts [fresh]
proc rr {} {rr}; puts [catch rr m]; puts $m; puts [fresh]
# a procedure defined and called from inside another, then replaced between calls
proc p {} {proc inner {v} {return <$v>}; return [inner old]}
puts [p]; undef inner; proc inner {v} {return ($v)}; puts [inner new]
# upvar and uplevel into a caller's frame, small and indexed
proc setter {} {upvar 1 x y; set y [+ $y 1]; uplevel 1 {set z [+ $x 10]}}
proc caller {pad} {
  for {set i 0} {< $i $pad} {incr i} {set q$i $i}
  set x 1; setter; setter
  return "$x $z"
}
puts [caller 0]; puts [caller 10]; puts [caller 0]
# parameter names the frame already holds, and a global one
proc twice {a a} {return $a}; puts [twice 1 2]
set g 0; proc gset {::g} {return $::g}; puts [gset 5]; puts $g
# a long procedure name and long values, over and over
proc a_procedure_with_a_name_well_past_the_small_block_of_a_frame {v} {return [string length $v]}
set long [string repeat x 200]
puts [a_procedure_with_a_name_well_past_the_small_block_of_a_frame $long]
puts [a_procedure_with_a_name_well_past_the_small_block_of_a_frame ab]
proc ret {} {set r [string repeat y 100]; return $r}; puts [string length [ret]]; puts [ret]
# one body run again and again over frames that come back from the pool: its names find this
# call's records, whichever kind they are this time
proc kinds {mode} {
  if {== $mode 1} {set v one} elseif {== $mode 2} {upvar 1 outer v} else {set w 0}
  return [catch {set v} m]:$m
}
proc kinds_caller {} {
  set outer X
  set out {}
  for {set i 0} {< $i 7} {incr i} {append out [kinds [% $i 3]] { }}
  return $out
}
puts [kinds_caller]; puts [kinds_caller]
