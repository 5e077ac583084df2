# Scripts whose leading commands bind and whose later ones do not: the leading ones start the
# next run bound, while the later ones unset, recreate or retype what they read, redefine the
# commands they call, or run the same script again in another frame.
proc helper {v} {return [* $v 2]}
proc body {n} {
  set a [+ $n 1]
  set b $a
  if {> $b 100} {return big}
  return [helper $b]
}
set r {}
foreach n {1 2 3} {lappend r [body $n]}
rename helper {}
proc helper {v} {return [- $v 100]}
lappend r [body 4] [body 200]
rename + plus_saved
proc + {a b} {return "sum($a,$b)"}
lappend r [body 5]
rename + {}
rename plus_saved +
lappend r [body 6]
puts $r

proc recreate {} {
  set r {}
  foreach k {1 2 3 4 5} {
    set v $k
    append r $v
    if {== $k 2} {unset v}
    lappend r [info exists v]
    if {== $k 3} {eval {array set v {a 1}}} else {eval {set v 9}}
    lappend r [array exists v]
    unset v
  }
  return $r
}
puts [recreate]

proc retable {n} {
  set x $n
  incr x
  if {== $n 2} {rename dyn {}}
  if {< $n 3} {proc dyn {} "return $n"}
  return [list $x [dyn]]
}
puts [list [retable 1] [retable 2] [retable 3]]

proc descend {depth} {
  set d $depth
  incr d -1
  if {< $d 0} {return leaf}
  set mine "at$depth"
  set below [descend $d]
  return "$mine/$below"
}
puts [descend 4]
puts [descend 2]

proc linked {} {
  global g
  set r {}
  for {set i 0} {< $i 4} {incr i} {
    set t $i
    incr t 100
    lappend r [set g]
    if {== $i 1} {upvar 0 t alias; set alias linked}
    set g [string length $t]
  }
  return $r
}
set g start
puts [linked]
puts $g

proc errors {n} {
  set x $n
  incr x
  if {== $x 3} {error "three"}
  return [format %d $x]
}
set r {}
foreach n {1 2 3 4} {lappend r [catch {errors $n} m] $m}
puts $r
