# Parameters bound into a new frame: each found by its name in the body, unset and set again,
# shadowed by a link, with defaults from the latest definition and the caller's words intact.
proc three {a {b 2} {c 3}} {
  set out "$a $b $c"
  unset b
  set b again
  upvar 0 c d
  set d [+ $c 10]
  append out " | $a $b $c [info level 0] [info level 1]"
  return $out
}
proc outer {x} {return [three $x [- $x 1]]}
puts [three 1]; puts [three 1 5]; puts [three 1 5 7]; puts [outer 9]
undef three; proc three {a {b 20} {c 30}} {return "$a $b $c"}
puts [three 1]; puts [three 1 5]
proc many {a b c d e f g h i j} {return [+ $a $j][set e]}
for {set k 0} {< $k 3} {incr k} {puts [many $k 1 2 3 $k 5 6 7 8 9]}
proc rest {first args} {return "$first <$args> [llength $args]"}
puts [rest 1]; puts [rest 1 2]; puts [rest 1 {2 3} 4]
proc setglob {v} {global gv; set gv $v; return [+ $gv 1]}
puts [setglob 4]; puts $gv
proc same {n} {if {< $n 1} {return [return done]}; return [same [- $n 1]]}
puts [same 5]
# a body of quick answers only, and one whose first answer declines
proc quiet {n} {set a $n; set b [+ $a 1]}
proc mixed {n} {set d [dict create k $n]; set e $d; return $e}
puts [quiet 3][quiet 4]; puts [mixed 5]; puts [mixed 6]
