# Commands bound in one frame and run again in others: procedure bodies called over and over,
# recursion inside loop bodies, and the same names unset, linked, made arrays or given texts in
# some frames and not others.
proc fibo {n} {
  if {< $n 2} {return $n}
  return [+ [fibo [- $n 1]] [fibo [- $n 2]]]
}
puts [fibo 15]
puts [cmdcount {fibo 6}]
proc shape {n kind} {
  set x 5
  if {eq $kind unset} {unset x}
  if {eq $kind link} {unset x; global shared; upvar 0 shared x}
  if {eq $kind array} {unset x; set x(1) 2}
  if {eq $kind text} {set x abc}
  if {eq $kind long} {set x 123456789012345678901}
  set r {}
  try {set y [+ $x $n]} catch {set y none} -quiet
  lappend r $y
  try {incr x $n} catch {lappend r noincr} -quiet
  try {lappend r [< $x 10] [eq $x 5]} catch {lappend r nocompare} -quiet
  try {set z $x} catch {set z gone} -quiet
  lappend r $z
  return $r
}
set shared 40
foreach kind {plain unset plain link plain array text plain long plain link} {
  puts "$kind: [shape 3 $kind]"
}
puts "shared $shared"
proc stroll {n v} {
  set i 0; set t 0
  while {< $i 3} {
    set y $i
    if {> $n 0} {lappend ::seen [stroll [- $n 1] [* $v 2]]}
    incr t $v
    incr i
  }
  return "$n $t $i $y"
}
set seen {}
puts [stroll 3 1]
puts [llength $seen]
puts [lrange $seen 0 5]
proc deep {n} {
  set acc $n
  if {> $n 0} {
    set below [deep [- $n 1]]
    set acc [+ $acc $below]
  }
  return $acc
}
puts [deep 30]
proc renamed {n} {
  set x [* $n 2]
  return $x
}
puts [renamed 4]
rename * mul
proc * {a b} {return "times $a $b"}
puts [renamed 4]
rename * {}
puts [catch {renamed 4} msg]
rename mul *
puts [renamed 5]
proc lookup {d k kind} {
  if {eq $kind text} {set d "a 1 b 2"}
  if {eq $kind link} {global gdict; unset d; upvar 0 gdict d}
  try {set v [dict get $d $k]} catch {set v missing} -quiet
  return $v
}
set gdict [dict create a 10 b 20]
set dd [dict create a 1 b 2]
foreach {k kind} {a plain b plain a text b link a plain c plain b plain} {
  lappend got [lookup $dd $k $kind]
}
puts $got
proc initials {text kind} {
  set out ""
  if {eq $kind link} {unset out; global gout; upvar 0 gout out}
  if {eq $kind number} {set out 12}
  foreach w $text {
    try {append out [string toupper [string index $w 0]] [string length $w]} catch {set out failed} -quiet
  }
  return $out
}
set gout "g:"
foreach kind {plain plain link plain number plain} {lappend words [initials {ab cde f} $kind]}
puts "$words $gout"
proc leafsum {node} {
  if {== [llength $node] 1} {return $node}
  set sum 0
  foreach child $node {incr sum [leafsum $child]}
  return $sum
}
puts [leafsum {{1 {2 3}} {{4 5} 6} 7}]
proc pick {l i kind} {
  set r {}
  if {eq $kind link} {unset r; global gl; upvar 0 gl r}
  if {eq $kind text} {set l "a {b c"}
  try {lappend r [lindex $l $i] [llength $l]} catch {set r bad} -quiet
  return $r
}
set gl {g}
foreach {i kind} {0 plain 1 plain 2 link 1 plain 0 text 2 plain} {lappend picked [pick {x y z} $i $kind]}
puts "$picked | $gl"
