# @N@ items grouped with `dict lappend` under 100 keys, then read back with `dict for`
proc group {n} {
  set i 0
  while {< $i $n} {dict lappend d [% $i 100] $i; incr i}
  set s 0
  dict for {k v} $d {incr s [* $k [llength $v]]}
  return "[dict size d] $s"
}
puts [group @N@]
