# Links made anew on every call: a target unset, made again or of another kind between calls,
# a level that is not there, and counts through each link
set a 0; set b 0
proc bump {i} { global a b; incr a; incr b $i; return "$a $b" }
puts [bump 1]; puts [bump 2]
unset a; puts [catch {bump 3} m]; puts $m; puts "[info exists a] $b"
set a 10; puts [bump 4]
set a x; puts [catch {bump 5} m]; puts $m; puts "$a $b"
array set a {k 1}; puts [catch {bump 6} m]; puts $m
unset a; set a 0
# global of one name twice, of a name with a namespace, of a name not there yet
proc twice {} { global a a; incr a; return $a }
puts [catch {twice} m]; puts $m
proc spaced {} { global ::a; incr a 100; return $a }
puts [spaced]; puts $a
proc fresh {} { global nosuch; puts [info exists nosuch]; set nosuch 7; return $nosuch }
puts [fresh]; puts $nosuch
# upvar at each level, to a level that is not there, and relinked between calls
proc add {name amount} { upvar 2 $name total; incr total $amount; return $total }
proc middle {name amount} { add $name $amount }
proc top {} { set t 1; set s 100; middle t 5; middle s 7; middle t 1; return "$t $s" }
puts [top]
set t 50; puts [middle t 3]; puts $t
puts [catch {add t 1} m]; puts $m
proc far {} { upvar 9 t v; incr v; return $v }
puts [catch {far} m]; puts $m; puts $t
proc far2 {} { upvar #5 t v; return [info exists v] }
puts [catch {far2} m]; puts $m
proc up0 {} { upvar 0 local v; set local 3; incr v 4; return $local }
puts [up0]
proc mixed {} { upvar 1 t v; set r [incr v]; unset ::t; lappend r [catch {incr v} m] $m; set ::t 9; lappend r [incr v]; return $r }
puts [catch {mixed} m]; puts $m; puts $t
# a counter linked in a loop, the target unset and made again between passes
proc passes {} {
  set out {}
  for {set i 0} {< $i 4} {incr i} {
    upvar 1 c v
    incr v $i
    lappend out $v
    if {== $i 1} { unset ::c; set ::c 100 }
    unset v
  }
  return $out
}
set c 0; puts [passes]; puts $c
# a large value linked and read through the link, grown through it, and a listing of the links
set big {}; for {set i 0} {< $i 300} {incr i} {lappend big $i}
proc peek {k} { global big; return "[lindex $big $k] [llength $big] [string length $big]" }
puts [peek 5]; puts [peek 299]
proc grow {} { global big; lappend big end; append big " more"; return [llength $big] }
puts [grow]; puts [peek 301]
proc copyread {} { global b; upvar 1 t tt; set x $b; append x ! $tt; return $x }
puts [copyread]
proc listed {} { global b t; upvar 1 c cc; vars }
listed
