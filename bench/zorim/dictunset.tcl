# @N@ keys set, then each removed with `dict unset`, inside a procedure
proc drain {n} {
  set i 0
  while {< $i $n} {dict set d $i [* 3 $i]; incr i}
  set full [dict size d]
  set i 0
  while {< $i $n} {dict unset d $i; incr i}
  return "$full [dict size d]"
}
puts [drain @N@]
