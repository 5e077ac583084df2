# `dict get $name key` reads a dictionary variable's table without making its text: the same
# values and reports as the text gives, while the dictionary is written between reads, reached
# through a link or global name, retyped or unset midway, and with keys and values the list
# writer quotes.
proc rewritten {} {
  dict set d k 0; set r {}; set i 0
  while {< $i 4} {lappend r [dict get $d k]; dict set d k [* 10 $i]; set v [dict get $d k]; lappend r $v; incr i}
  set r
}
puts [rewritten]
proc through_link {} {
  upvar 1 outer d
  set r {}
  foreach k {a b a} {lappend r [dict get $d $k]; dict set d $k x$k}
  list $r [dict get $::outer a] $d
}
dict set outer a 1; dict set outer b 2
puts [through_link]
proc by_global {} {
  global outer
  set r {}
  foreach k {a b} {lappend r [dict get $outer $k] [dict get $::outer $k]}
  set r
}
puts [by_global]
proc retyped {} {
  dict set d a 1; dict set d b 2; set r {}; set i 0
  while {< $i 4} {
    try {lappend r [dict get $d a]} catch {lappend r none} -quiet
    if {== $i 0} {unset d; set d {a plain b text}}
    if {== $i 1} {unset d}
    if {== $i 2} {dict set d a again}
    incr i
  }
  set r
}
puts [retyped]
proc quoted {} {
  dict set d {a b} {x y}; dict set d "\{x" "\}"; dict set d #c {{ }}; dict set d e\\f g\$h
  dict set d {} empty; dict set d k {}
  set r {}
  foreach k [list {a b} "\{x" #c e\\f {} k nosuch] {
    try {lappend r [dict get $d $k]} catch {lappend r [string trim $::errorMsg]} -quiet
  }
  set r
}
puts [quoted]
proc key_retyped {} {
  dict set d 5 five; dict set d {z 1} zed; set k 5; set r {}; set i 0
  while {< $i 3} {
    try {lappend r [dict get $d $k]} catch {lappend r [string trim $::errorMsg]} -quiet
    if {== $i 0} {unset k; dict set k z 1}
    if {== $i 1} {unset k; set k 5}
    incr i
  }
  set r
}
puts [key_retyped]
proc nested {} {
  dict set d a {b {c deep}}; set r {}
  foreach p {{a} {a b} {a b c}} {lappend r [dict get $d {*}$p]}
  lappend r [dict get $d a b c] [dict get $d]
  set d [dict get $d a]
  list $r $d
}
puts [nested]
