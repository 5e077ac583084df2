# Element words in loops read and written as the interpreted path does: values, listing order,
# links to elements and to the array, and the errors when a word cannot be read or written.
proc err {script} {
  set e ok
  try {set e "ok [uplevel 1 $script]\n"} catch {set e $::errorMsg} -quiet
  puts -nonewline "$e"
}
proc fill {n} {
  set i 0
  while {< $i $n} {set a($i) [* 3 $i]; incr i}
  set sum 0; set i 0
  while {< $i $n} {incr sum $a($i); incr i}
  puts "$sum [array names a] [set a(2) [+ 1 1]] $a(2)"
}
fill 5
# The same at the global level, with a literal key, a joined key and a key that is no number.
set i 0; set k x
while {< $i 3} {set g($k$i) [+ $i 10]; set g(lit) [- 0 $i]; incr i}
puts "[array get g] $g(lit)"
set sum 0; set i 0
while {< $i 3} {incr sum $g(x$i); set sum [+ $sum $g(lit)]; incr i}
puts $sum
# A bracket's result as the element's value, and the result after the command.
proc last {} { set i 4; set r [set b($i) [string repeat z $i]]; return "$r $b(4)" }
puts [last]
# Through links: an element of the caller's array, and the whole array.
proc through {} {
  upvar 1 h(2) one
  upvar 1 h arr
  set i 0
  while {< $i 3} {set arr($i) [+ $i 100]; incr i}
  set one [+ $one 1]
  set s 0; set i 0
  while {< $i 3} {incr s $arr($i); incr i}
  return $s
}
set h(0) 0
puts "[through] [array get h]"
# Unset in the middle of a loop: the array comes back with the next element.
proc gone {} {
  set i 0
  while {< $i 4} {set a($i) [+ $i 1]; if {== $i 1} {unset a}; incr i}
  return [array get a]
}
puts [gone]
# The array made anew under the same name while the loop runs, and a literal key read each time.
proc again {} {
  set i 0; set s 0; set a(k) 1
  while {< $i 4} {set a($i) [+ $i 1]; if {== $i 1} {unset a; set a(k) 10}; incr s $a(k); incr i}
  return "$s [array get a]"
}
puts [again]
# Keys written with quotes or an escaped blank keep their cleaning.
proc keys {} {
  set q "p q"
  set i 0
  while {< $i 2} {set a("k$i") [+ $i 5]; set b(x\ y) [+ $i 7]; incr i}
  return "[array get a] | [array get b]"
}
puts [keys]
# Errors (a scalar named as an array becomes one): a missing element, a missing index variable, no key.
proc scalar {} { set a 1; set i 0; while {< $i 2} {set a($i) [+ $i 1]; incr i}; return $a }
err {scalar}
proc missing {} { set s 0; set a(0) 1; set i 0; while {< $i 2} {incr s $a($i); incr i}; return $s }
err {missing}
proc noindex {} { set a(0) 1; set i 0; while {< $i 2} {set a($j) [+ $i 1]; incr i} }
err {noindex}
proc noread {} { set a(0) 1; set i 0; while {< $i 2} {incr i $a($j)} }
err {noread}
proc notarray {} { set a 5; set i 0; set s 0; while {< $i 2} {incr s $a($i); incr i} }
err {notarray}
proc nokey {} { set e {}; set i 0; while {< $i 2} {set a($e) [+ $i 1]; incr i}; return [array get a] }
err {nokey}
err {set i 0; while {< $i 2} {incr s $nothere(k); incr i}}
set lone(k) 1
err {set i 0; while {< $i 2} {incr s $lone(j); incr i}}
const c(0) 1
err {set i 0; while {< $i 2} {set c($i) [+ $i 1]; incr i}}
puts "c: [array get c]"

# Every element command counted; `set` renamed and a trace armed while the loop runs.
set before [cmdcount]; set s2 0; set i 0
while {< $i 4} {set e($i) [+ $i 1]; incr s2 $e($i); incr i}
puts "counted: [- [cmdcount] $before] $s2"
proc myset {name value} { upvar 1 $name v; oldset v "<$value>" }
set i 0
while {< $i 4} {set f($i) [+ $i 1]; if {== $i 1} {rename set oldset; rename myset set}; incr i}
rename set myset; rename oldset set
puts [array get f]
set s3 0; set i 0
while {< $i 3} {set t($i) [+ $i 1]; incr s3 $t($i); if {== $i 0} {trace add set; trace add incr}; incr i}
trace remove *
puts "$s3 [array get t]"
# A handler that writes the very element its last word read, and a return of an element.
proc twice {} { set a(1) 1; set i 0; while {< $i 3} {incr a(1) $a(1); incr i}; return $a(1) }
proc first {} { set a(0) zero; set i 0; while {< $i 3} {if {== $i 1} {return $a($i)}; set a([+ $i 1]) x$i; incr i} }
puts "[twice] [first]"
# Loops whose bodies store and read elements wholly as steps, meeting changes under them.
# Stores and reads with a bracket of operators, the result each leaves, and the commands counted.
proc sfill {n} {
  set i 0
  while {< $i $n} {set a($i) [+ [* 2 $i] 1]; incr i}
  set s 0; set i 0
  while {< $i $n} {incr s $a($i); incr i}
  set i 0; set t 0
  while {< $i $n} {set t [+ $t 0]; incr t $a($i); set u [* $a($i) 2]; incr i}
  list $s $t $u [set a(9) [- 0 1]] [incr s $a(9)]
}
puts [sfill 6]
set before [cmdcount]; set i 0; set s 0
while {< $i 5} {set c($i) [* $i $i]; incr s $c($i); incr i}
puts "counted: [- [cmdcount] $before] $s"
proc slast {} { set i 0; set s 0; set a(0) 4; while {< $i 1} {set a($i) [* 3 5]; incr i}; return $a(0) }
puts [slast]
proc slast2 {} { set i 0; set a(0) 4; set a(1) 2; set s 0; while {< $i 2} {incr i; incr s $a($i)} }
err {slast2}
# Element texts that are no short plain decimal, and ones that read as one.
proc texts {} {
  set a(0) 1; set a(1) 007; set a(2) 0x10; set a(3) -5; set a(4) 12345678901234567890; set a(5) " 3"
  set s 0; set i 0
  while {< $i 6} {incr s $a($i); incr i}
  set r {}; set i 0
  while {< $i 6} {lappend r [+ $a($i) 0]; incr i}
  list $s $r
}
puts [texts]
proc word {} { set a(0) 1; set a(1) x; set s 0; set i 0; while {< $i 2} {incr s $a($i); incr i}; return $s }
err {word}
proc hole {} { set a(0) 1; set a(2) 1; set s 0; set i 0; while {< $i 3} {incr s $a($i); incr i}; return $s }
err {hole}
proc noarray {} { set s 0; set i 0; while {< $i 3} {incr s $b($i); incr i}; return $s }
err {noarray}
# The index no number: keys of any text, an empty one, one with a parenthesis.
proc skeys {} {
  foreach k {x {} y(z) -1 01} { set i $k; set a($i) [+ 1 2]; catch {incr s $a($i)} }
  array get a
}
err {skeys}
# The array unset, made scalar, made anew or linked mid-loop.
proc unsetmid {} {
  set i 0; set s 0
  while {< $i 6} {set a($i) [* 2 $i]; incr s $a($i); incr i; if {== $i 3} {unset a}}
  list $s [lsort [array names a]]
}
puts [unsetmid]
proc scalarmid {} {
  set i 0; set s 0
  while {< $i 6} {set a($i) [* 2 $i]; incr s $a($i); incr i; if {== $i 3} {unset a; set a 5}}
  list $s $a
}
err {scalarmid}
proc readscalar {} {
  set i 0; set s 0; set a(0) 1; set a(1) 2; set a(2) 3
  while {< $i 3} {incr s $a($i); incr i; if {== $i 1} {unset a; set a 7}}
  list $s $a
}
err {readscalar}
proc relink {} {
  upvar 1 gr other
  set i 0; set s 0
  while {< $i 6} {set a($i) [* 2 $i]; incr s $a($i); incr i; if {== $i 2} {unset a; upvar 1 gr a}}
  list $s [lsort [array names other]]
}
set gr(x) 1
puts [relink]
proc linked {} {
  upvar 1 hh a
  set i 0; set s 0
  while {< $i 4} {set a($i) [- 10 $i]; incr s $a($i); incr i}
  return $s
}
puts "[linked] [lsort [array get hh]]"
proc viaglobal {} {
  global gg
  set i 0; set s 0
  while {< $i 4} {set gg($i) [- 10 $i]; incr s $gg($i); incr i}
  return $s
}
puts "[viaglobal] [lsort [array get gg]]"
# An element unset mid-loop, and the index unset or made a word.
proc elem {} {
  set i 0; set s 0; set a(0) 0; set a(1) 1; set a(2) 2; set a(3) 3
  while {< $i 4} {incr s $a($i); if {== $i 1} {unset a(2)}; incr i}
  return $s
}
err {elem}
proc indexmid {} {
  set i 0; set s 0
  while {< $i 4} {set a($i) [+ $i 1]; incr s $a($i); incr i; if {== $i 2} {set i x}}
  return $s
}
err {indexmid}
# `set` and `incr` renamed mid-loop, a trace armed mid-loop.
proc renamed {} {
  set i 0; set s 0
  while {< $i 5} {set a($i) [+ $i 1]; incr s $a($i); incr i; if {== $i 2} {rename set oldset; proc set {n v} {upvar 1 $n x; oldset x "<$v>"}}}
  rename set {}; rename oldset set
  list $s [array get a] [info exists x]
}
puts [renamed]
proc incrs {} {
  set i 0; set s 0; set a(0) 1; set a(1) 2; set a(2) 3; set a(3) 4
  while {< $i 4} {incr s $a($i); incr i; if {== $i 2} {rename incr oldincr; proc incr {n {d 1}} {upvar 1 $n x; oldincr x $d; oldincr x $d}}}
  rename incr {}; rename oldincr incr
  list $s $i
}
puts [incrs]
proc traced {} {
  set i 0; set s 0
  while {< $i 4} {set a($i) [* $i 3]; incr s $a($i); incr i; if {== $i 1} {trace add set}; if {== $i 3} {trace remove *}}
  list $s [lsort [array get a]]
}
puts [traced]
# A division by zero inside the stored bracket, and a constant array.
proc divide {} { set i 0; while {< $i 4} {set a($i) [/ 12 [- 2 $i]]; incr i}; return [array get a] }
err {divide}
const k(0) 1
err {set i 0; while {< $i 2} {set k($i) [+ $i 1]; incr i}}
