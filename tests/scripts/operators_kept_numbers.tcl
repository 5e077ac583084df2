# Operators and counters that run bound over records whose numbers are kept beside their texts:
# texts written by other commands between runs, the same names in new frames, short and long
# digits, negative quotients and remainders.
proc kept_walk {start kind} {
  set x $start; set r {}
  loop k 0 4 {
    lappend r [+ $x 1] [< $x 100] [% $x 7] [/ $x 3]
    if {eq $kind set} {set x [* $x 3]}
    if {eq $kind append} {append x 1}
    if {eq $kind text} {set x 0[string length $r]}
    if {eq $kind minus} {set x [- 0 $x]}
  }
  return $r
}
foreach start {5 -5 99999998 -99999998 123456789 0} {
  foreach kind {set append text minus} {puts "$start $kind: [kept_walk $start $kind]"}
}
# Negative quotients and remainders from literals, records and brackets.
proc kept_divs {a b} {
  set r {}
  loop k 0 2 {lappend r [/ $a $b] [% $a $b] [/ [- 0 $a] $b] [% [- 0 $a] $b] [/ $a -2] [% $a -2] [% -7 $b]}
  return $r
}
puts [kept_divs 7 2]; puts [kept_divs -7 2]; puts [kept_divs 7 -2]; puts [kept_divs 9 -1]; puts [kept_divs 0 5]
# Long digits: eighteen and more, and counts across eight and eighteen digits.
proc kept_longs {x} {
  set r {}
  loop k 0 3 {lappend r [+ $x 1] [* $x 10] [> $x 0]; set x [+ $x 1]}
  return $r
}
puts [kept_longs 999999999999999998]; puts [kept_longs 9999999999999999999]; puts [kept_longs 12345678901234567890]
puts [kept_longs -999999999999999999]
proc kept_counts {c d} {set r {}; loop k 0 3 {lappend r [incr c $d]}; return "$r [+ $c 0]"}
puts [kept_counts 9999998 1]; puts [kept_counts 99999998 1]; puts [kept_counts 999999999999999998 1]; puts [kept_counts -9999999 -1]
puts [kept_counts 5 [- 0 3]]; puts [kept_counts 0 100000000]
# A count whose record is written as text in between, and the same record read twice.
proc kept_mixed {} {
  set i 0; set r {}
  while {< $i 6} {
    lappend r [+ $i $i] [== $i $i]
    if {== $i 2} {set i 007}
    if {== $i 4} {set i -0; incr i 4}
    incr i
  }
  return "$r $i"
}
puts [kept_mixed]; puts [kept_mixed]
