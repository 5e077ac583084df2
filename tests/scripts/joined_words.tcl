# Words joined from several pieces, run over and over from a loop's plan, while what their pieces
# name changes under them: unset, links, an array made a scalar, a command renamed.
set s {}; set i 0
while {< $i 6} {
  append s "x$i,"
  if {== $i 2} {unset s}
  if {== $i 4} {set t <; unset s; upvar 0 t s}
  incr i
}
puts "$s $t"
set i 0; set g {}
while {< $i 4} {set g "$g$i,"; set v$i "v$i"; incr i}
puts "$g $v0 $v3"
set i 0
while {< $i 4} {set a($i) [* 2 $i]; incr i}
set i 0; set sum 0
while {< $i 4} {incr sum $a($i); incr i}
puts $sum
# The array goes away, comes back as a scalar, the key is missing or empty.
set i 0; set log {}
while {< $i 7} {
  if {== $i 1} {unset a}
  if {== $i 2} {set a(1) one; set a(2) two}
  if {== $i 3} {upvar 0 a b; set k 2}
  if {== $i 4} {set k {}}
  if {== $i 5} {unset a; set a scalar}
  lappend log [catch {set x "<$a($i)>"} m] $m
  catch {lappend log $b($k)}
  incr i
}
puts $log
# A renamed command takes the joined word from then on.
proc myappend {name args} {upvar 1 $name v; set v "$v|[join $args]"}
set i 0; set s {}
while {< $i 4} {
  if {== $i 2} {rename append oldappend; rename myappend append}
  append s "y$i"
  incr i
}
puts $s
rename append myappend; rename oldappend append
# In a procedure: parameters and locals as pieces, elements of a local array.
proc p {n} {
  set i 0
  while {< $i $n} {set e($i) "<$n,$i>"; append out "$e($i)"; incr i}
  return $out
}
puts [p 3]
unset v0; set i 0
puts [catch {while {< $i 2} {set w "$v$i"; incr i}} m]
puts $m
# A long text grows where it stands, a piece may be the variable itself, and a link takes over.
set s [string repeat ab 200]; set i 0; set t [string repeat cd 150]
while {< $i 6} {
  if {== $i 2} {set s "$s$s"}
  if {== $i 4} {unset s; upvar 0 t s}
  set s "$s$i,"
  incr i
}
puts "[string length $s] [string length $t] [string range $s end-9 end]"
puts [string length [set s "$s!"]]
