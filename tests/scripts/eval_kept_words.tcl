# Literal words keep what their handlers worked out (a parsed script, an ensemble's row) and a
# procedure's parameters are found through its new frame; every change made while they run must
# still be seen on the next pass.
option autoexec off
# `if`, `while`, `for`, `foreach` and `catch` in a body run many times, with an operator renamed
# and put back while the loop runs
proc runs {n} {
  set out {}
  set i 0
  while {< $i $n} {
    if {== $i 2} {rename < old_lt; proc < {a b} {return [> $b $a]}}
    if {== $i 3} {rename < {}; rename old_lt <}
    for {set k 0} {< $k 2} {incr k} {append out $k}
    foreach w {a b} {append out $w}
    append out [catch {if {== $i 1} {error x}}]/
    incr i
  }
  return $out
}
puts [runs 5]
puts [runs 5]
# the same command words handed to another handler once a command is renamed
proc switcher {} {
  set out {}
  loop k 0 4 {
    if {== $k 2} {rename if old_if; proc if {a b} {return <$a|$b>}}
    append out [if {== 1 1} {set k}],
  }
  return $out
}
puts [switcher]
rename if {}; rename old_if if
puts [switcher]
rename if {}; rename old_if if
# a subcommand word read by the ensemble, then by a procedure of the same name, then again
proc strs {} {
  set out {}
  loop k 0 4 {
    if {== $k 1} {rename string old_string; proc string {a b} {return ($a:$b)}}
    if {== $k 2} {rename string {}; rename old_string string}
    append out [string length abc][string toupper ab],
  }
  return $out
}
puts [strs]
puts [strs]
# a body redefined with the same text, and one redefined with another
proc same {n} {if {< $n 2} {return $n}; return [+ [same [- $n 1]] [same [- $n 2]]]}
puts [same 10]
rename same {}
proc same {n} {if {< $n 2} {return $n}; return [+ [same [- $n 1]] [same [- $n 2]]]}
puts [same 11]
rename same {}
proc same {n} {if {< $n 2} {return [* $n 2]}; return [+ [same [- $n 1]] [same [- $n 2]]]}
puts [same 11]
# parameters unset, set again, linked, swapped and named twice
proc params {a b} {
  set out $a$b
  unset a
  append out [catch {set a}]
  set a A2
  append out $a$b
  swap a b
  append out $a$b
  set c 1
  unset c
  append out $a$b
  unset b
  upvar 1 far b
  append out $b
  return $out
}
set far F
loop k 0 2 {puts [params x y]}
proc twice {a a} {return $a}
loop k 0 2 {puts [twice 1 2]}
proc deflt {a {b B} args} {return $a$b$args}
loop k 0 2 {puts [deflt 1][deflt 1 2][deflt 1 2 3 4]}
proc depth {n} {if {== $n 0} {return 0}; set r [depth [- $n 1]]; return [+ $n $r]}
loop k 0 2 {puts [depth 20]}
proc up {v} {uplevel 1 {set v outer}; return $v}
set v 0
loop k 0 2 {puts [up inner]$v}
# a trace armed while a loop runs shows each command from then on
proc traced {} {
  set i 0
  while {< $i 3} {
    if {== $i 1} {trace add incr}
    incr i
  }
  trace remove *
  return $i
}
puts [traced]
