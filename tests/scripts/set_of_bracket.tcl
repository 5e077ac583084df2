# `set name [cmd]` run again and again: the variable takes the bracket's result, which stays the
# result of `set`; links, elements, dictionaries, lent results and a renamed `set` see the same.
set s {  Mixed Case  }
set i 0
set long [string repeat xy 300]
while {< $i 4} {
  set t [string trim $s]
  set u [string toupper $t]
  puts "$t|$u|[string length $u]"
  set r [string reverse [string tolower $u]]
  puts [list $r [set w [string index $r 1]] $w]
  set grow [string range $long 0 [* $i 150]]
  puts [string length $grow]
  set a(k) [string toupper $i]
  puts $a(k)
  set d [dict create k $i]
  puts [dict get $d k]
  set y [set t]
  puts $y
  puts [set - [string toupper q]]
  if {== $i 1} {
    rename set set0
    proc set {n v} {set0 ::seen "$n=$v"; uplevel 1 [list set0 $n $v]}
  }
  if {== $i 2} {
    puts $::seen
    rename set {}
    rename set0 set
  }
  incr i
}
proc linked {} {
  upvar 1 u w
  set j 0
  while {< $j 2} {
    set w [string tolower ABC$j]
    incr j
  }
  return $w
}
puts [linked]|$u
puts [catch {set z [nosuch cmd]} m]|$m
puts [info exists z]
puts [catch {set z [string index]} m]|$m
set q [string repeat ab 3]
append q x
puts $q
set j 0
while {< $j 3} {
  puts [catch {set {} [string toupper x]} m]|$m
  incr j
}
