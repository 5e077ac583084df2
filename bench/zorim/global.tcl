# A procedure that reaches three globals with `global`, called @N@ times from another
set a 0; set b 0; set c 0
proc bump {i} {
  global a b c
  incr a; incr b $i; incr c 2
}
proc main {n} {
  set i 0
  while {< $i $n} {bump $i; incr i}
}
main @N@
puts "$a $b $c"
