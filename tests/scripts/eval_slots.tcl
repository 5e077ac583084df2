# A body planned once reads each name through its frame slot: every read below must see the record
# the name stands for at that moment, run after run.
set g 10
set t(k) 7
proc reads {k} {
  set out [info exists v]
  global v
  lappend out $v
  set v $k$v
  lappend out $v
  unset v
  lappend out [info exists v]
  set v local$k
  lappend out $v
  return $out
}
set v g
foreach k {1 2 3} { puts [reads $k]; puts [info exists v] }
set v g
puts [reads 4]

proc deeper {} {
  set r [info exists x]
  upvar 1 y x
  lappend r $x
  incr x
  lappend r $x
  return $r
}
proc caller {} {
  set y 41
  set r {}
  foreach k {1 2 3} {
    set y [expr {$y + 10}]
    lappend r [deeper] $y
  }
  return $r
}
puts [caller]

proc shadow {} {
  set out {}
  foreach round {1 2 3} {
    lappend out [info exists a]
    upvar 1 g a
    lappend out $a
    incr a
    unset a
    set a local$round
    lappend out $a
    unset a
  }
  return $out
}
puts [shadow]
puts $g

# A running procedure cannot be renamed away; a procedure its body calls is found again once
# redefined, in the same planned body.
proc h {x} { return old$x }
proc p {n} {
  set r {}
  for {set i 0} {< $i $n} {incr i} {
    lappend r [h $i]
    if {== $i 1} {
      lappend r [catch {rename p {}}]
      rename h {}
      proc h {x} { return new$x }
    }
  }
  return $r
}
puts [p 4]
puts [p 2]
