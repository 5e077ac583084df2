# `dict set` and `dict get` of one key in counting loops, read and written as the interpreted path
# does: values, results, listing order, commands counted, and what meets them mid-loop.
proc fill {n} {
  set i 0
  while {< $i $n} {dict set d $i [* 2 $i]; incr i}
  set s 0; set i 0
  while {< $i $n} {incr s [dict get $d $i]; incr i}
  list $s [dict keys $d] [dict size $d]
}
puts [fill 40]
# Literal keys and values, a plain `$name` value, a value from nested brackets, the pair result.
proc kinds {} {
  set i 0; set v word
  while {< $i 3} {dict set d k$i lit; dict set d x $v; dict set d $i [+ [* $i 3] 1]; incr i}
  set r [while {< $i 5} {dict set d last $i; incr i}]
  set p 0; set i 0
  while {< $i 3} {set p [+ $p [dict get $d $i]]; incr i}
  list $r $p $d [dict set d y z]
}
puts [kinds]
proc pairs {} { set i 0; while {< $i 2} {incr i; dict set d $i [- 0 $i]} }
puts "pairs: [pairs]"
# The commands counted, steps or not.
set before [info cmdcount]; set i 0; set s 0
while {< $i 5} {dict set h $i [* $i $i]; incr s [dict get $h $i]; incr i}
puts "counted: [- [info cmdcount] $before] $s"
proc err {script} {
  set e ok
  try {set e "ok [uplevel 1 $script]\n"} catch {set e $::errorMsg} -quiet
  puts -nonewline "$e"
}
# A key missing, a value no number, a nested key, a value with blanks.
proc missing {} { set i 0; set s 0; dict set d 0 1; while {< $i 3} {incr s [dict get $d $i]; incr i}; return $s }
err {missing}
proc word {} { set i 0; set s 0; dict set d 0 1; dict set d 1 x; while {< $i 2} {incr s [dict get $d $i]; incr i}; return $s }
err {word}
proc texts {} {
  set d [dict create 0 007 1 0x10 2 -5 3 " 4" 4 12345678901234567890]
  dict set d 5 6
  set s 0; set i 0
  while {< $i 6} {set s [+ $s [dict get $d $i]]; incr i}
  return $s
}
err {texts}
proc nested {} {
  set i 0; set s 0
  while {< $i 3} {dict set d $i a [* $i 5]; dict set d n$i $i; incr s [dict get $d n$i]; incr i}
  list $s [dict get $d 2 a] $d
}
err {nested}
proc blanks {} { set i 0; set k "a b"; while {< $i 2} {dict set d $k [+ $i 1]; dict set d $i "x y"; incr i}; return $d }
puts [blanks]
# `dict` renamed, a trace armed, the variable unset, made a list or a scalar mid-loop.
proc renamed {} {
  set i 0
  while {< $i 5} {dict set d $i [+ $i 1]; incr i; if {== $i 2} {rename dict olddict; proc dict {args} {lappend ::calls [lindex $args 0]; uplevel 1 olddict $args}}}
  rename dict {}; rename olddict dict
  list $d $::calls
}
set calls {}
puts [renamed]
proc traced {} {
  set i 0; set s 0
  while {< $i 4} {dict set d $i [* $i 3]; incr s [dict get $d $i]; incr i; if {== $i 2} {trace add dict}; if {== $i 3} {trace remove *}}
  list $s $d
}
puts [traced]
proc unsetmid {} {
  set i 0; set s 0
  while {< $i 6} {dict set d $i [* 2 $i]; incr s [dict get $d $i]; incr i; if {== $i 3} {unset d}}
  list $s $d
}
puts [unsetmid]
proc listmid {} {
  set i 0; set s 0
  while {< $i 6} {dict set d $i [* 2 $i]; incr s [dict get $d $i]; incr i; if {== $i 3} {unset d; set d [list 3 9 4 16]}}
  list $s $d
}
err {listmid}
proc scalarmid {} {
  set i 0
  while {< $i 6} {dict set d $i [* 2 $i]; incr i; if {== $i 3} {unset d; set d 5}}
  return $d
}
err {scalarmid}
proc readscalar {} {
  set i 0; set s 0; dict set d 0 1; dict set d 1 2; dict set d 2 3
  while {< $i 3} {incr s [dict get $d $i]; incr i; if {== $i 1} {unset d; set d {1 5 2 6}}}
  list $s $d
}
err {readscalar}
proc notdict {} { set d 4; set i 0; while {< $i 2} {dict set d $i 1; incr i}; return $d }
err {notdict}
# Through links: upvar and global.
proc linked {} {
  upvar 1 gd d
  set i 0; set s 0
  while {< $i 4} {dict set d $i [- 10 $i]; incr s [dict get $d $i]; incr i}
  return $s
}
dict set gd start 0
puts "[linked] $gd"
proc viaglobal {} {
  global gd
  set i 0; set s 0
  while {< $i 4} {dict set gd x$i $i; incr s [dict get $gd $i]; incr i}
  return $s
}
puts "[viaglobal] [dict keys $gd]"
# Listing order after a long loop of steps matches the order the commands alone give.
proc order {n} {
  set i 0
  while {< $i $n} {dict set d k$i [* $i 7]; incr i}
  set j 0
  while {< $j $n} {dict set e k$j [* $j 7]; set j [+ $j 1]; if {== $j -1} {puts never}}
  list [string equal [dict keys $d] [dict keys $e]] [lrange [dict keys $d] 0 5] [dict get $d k77]
}
puts [order 300]
# A counter no count wrote yet, read against the dictionary from the first pass on; a condition
# reading the dictionary; a literal key.
proc starts {text} {
  if {$text} {foreach d {{0 1 1 2 2 3 k 4}} {}} else {dict set d 0 1; dict set d 1 2; dict set d 2 3; dict set d k 4}
  set r {}
  foreach v {0 007 { 3} x 1.5 -0 9223372036854775807 -12} {
    set s $v; set i 0
    catch {while {< $i 3} {incr s [dict get $d $i]; incr i}}
    set t $v; set i 0
    catch {while {< $i 2} {incr t [dict get $d k]; incr i}}
    lappend r $s $t
  }
  set i 0
  while {< [dict get $d $i] 3} {incr i}
  lappend r $i
}
err {starts 0}
err {starts 1}
proc dicttext {} {
  dict set d 0 5; dict set d 1 6
  set s 0; set i 0
  while {< $i 2} {incr s [dict get $d $i]; incr i}
  list $s [dict get $d 1] $d
}
puts [dicttext]
# Keys and values too long for a step, and ones that just fit.
proc lengths {} {
  set v [string repeat x 40]; set w [string repeat y 32]; set k [string repeat k 33]
  set i 0
  while {< $i 5} {dict set d $i $v; dict set d k$i $w; dict set d $k $i; dict set d kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk $w; incr i}
  list [dict size $d] [dict get $d 4] [dict get $d $k] [set r [dict set d $k $w]]
}
puts [lengths]
