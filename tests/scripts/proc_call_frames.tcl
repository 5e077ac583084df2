proc p {n} {
  if {< $n 1} {return [info procname]}
  set here [info procname]
  if {== [% $n 2] 0} {set below [::p [- $n 1]]} else {set below [p [- $n 1]]}
  return "$here $below"
}
puts [p 4]
puts [::p 3]
proc q {n} {
  if {< $n 1} {return [info procname]}
  return "[info procname] [call q [- $n 1]] [q [- $n 1]]"
}
puts [q 2]
proc s {n} {if {- $n 3} {return "yes $n"}; return "no $n"}
puts "[s 3] [s 5] [s 1]"
proc t {a b} {
  if {< $a $b} {return [+ $a $b]}
  unset a
  set a 7
  set b2 [+ $a $b]
  upvar 0 b c
  set c 9
  return "$a $b $b2 [info level]"
}
puts "[t 1 2] [t 5 2]"
proc u {x} {return [v [+ $x 1]]}
proc v {y} {return [uplevel 1 {set x}]-$y}
puts [u 3]
proc w {n} {if {< $n 2} {return $n}; return [+ [w [- $n 1]] [w [- $n 2]]]}
puts [w 15]
proc e {n} {if {} {return a}; return b}
puts [e 1]; puts [e 2]; puts [e 3]
proc f {n} {if {- $n 2} {return "t $n"}; return "f $n"}
puts "[f 1] [f 2] [f 3] [f 2]"
proc g {n} {if {< $n 2} {return [- 0 5]}; return [- 0 [g [- $n 1]]]}
puts "[g 1] [g 2] [g 3] [g 4]"
proc r1 {n} {if {< $n 2} {return -5}; return [r1 [- $n 1]]}
proc r2 {n} {if {< $n 2} {return lit}; return [r2 [- $n 1]]}
proc r3 {n} {if {< $n 2} {return $missing}; return [r3 [- $n 1]]}
proc r4 {n} {upvar 1 g m; if {< $n 2} {return $m}; return [r4 [- $n 1]]}
proc r5 {n} {if {< $n 2} {return -code error $n}; return [r5 [- $n 1]]}
proc r6 {n} {set v [- 0 $n]; if {< $n 2} {return $v}; return "[r6 [- $n 1]] $v"}
set g linked
puts "[r1 3] [r1 3] [r2 3] [r2 4]"
puts [catch {r3 3} e]
puts "[r4 3] [r4 2]"
puts [catch {r5 3} e]
puts "[r6 3] [r6 3]"
