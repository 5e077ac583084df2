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
