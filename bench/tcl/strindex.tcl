# A text of @N@ digits walked character by character with `string index`, inside a procedure
proc count_char {s ch} {
  set n [string length $s]; set i 0; set c 0
  while {$i < $n} {
    if {[string index $s $i] eq $ch} {incr c}
    incr i
  }
  return $c
}
proc main {n} {
  set s {}; set i 0
  while {$i < $n} {append s [expr {$i % 7}]; incr i}
  return "[string length $s] [count_char $s 3]"
}
puts [main @N@]
