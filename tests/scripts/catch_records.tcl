# catch and error with the error variables and the result variable in their many forms: the
# variable a link, an element, an array, ::errorMsg itself, unset or relinked by the caught script
puts [catch {error boom INFO 7 12} r]; puts "$r|$::errorMsg|$::errorInfo|$::errorCode|$::errorLine"
puts [catch {set x 1} r]; puts "$r|$::errorMsg|$::errorInfo|$::errorCode|$::errorLine"
puts [catch {error again} r]; puts "$r|$::errorMsg"
puts [catch {error again} r]; puts "$r|$::errorMsg"
puts [catch {error other} r]; puts "$r|$::errorMsg"
set ::errorInfo kept; puts [catch {set y 2}]; puts "$::errorInfo|[catch {set ::errorInfo} v]|$v"
# nested catches, the inner one inside a procedure
proc inner {n} {
  if {== [% $n 2] 0} { error "even $n" }
  return [* $n 3]
}
proc outer {n} {
  set a [catch {inner $n} m]
  set b [catch {error "outer $n: $m"} m2]
  return "$a $m / $b $m2"
}
foreach n {1 2 3 4} { puts [catch {outer $n} r]; puts $r }
puts [catch {catch {error deep} q; error "after $q"} r]; puts "$r|$q|$::errorMsg"
# the variable a link to a global, inside a procedure, twice in a row
set g start
proc viaglobal {} {
  global g
  lappend out [catch {error "first"} g] $g $::g
  lappend out [catch {set z ok} g] $g $::g
  return $out
}
puts [viaglobal]; puts [viaglobal]; puts $g
# the variable linked by upvar, the target unset by the caught script
proc viaupvar {} {
  upvar 1 u v
  lappend out [catch {unset ::u; error gone} v] $v [info exists ::u]
  lappend out [catch {set k 5} v] $v $::u
  return $out
}
set u 1; puts [viaupvar]
# the script unsets the variable, or makes it a link, before the result is stored
proc unsets {} {
  set r 1
  lappend out [catch {unset r; error late} r] $r
  lappend out [catch {unset r; set w 3} r] $r
  return $out
}
puts [unsets]
proc relinks {} {
  lappend out [catch {upvar 1 other r; error linked} r] $r
  return $out
}
set other none; puts [relinks]; puts $other
# an element, an array name, ::errorMsg and a namespace form as the variable
array set A {k 1}
puts [catch {error elem} A(k)]; puts $A(k)
puts [catch {error arr} A]; puts [catch {set A} m]; puts $m
puts [catch {error self} ::errorMsg]; puts $::errorMsg
puts [catch {error msg2} errorMsg]; puts $errorMsg
# results and messages past a short text
set long ""; for {set i 0} {< $i 40} {incr i} {append long abcdefghij}
puts [catch {error $long} r]; puts [string length $r]; puts [string length $::errorMsg]; puts [string range $r 390 399]
puts [catch {set long} r]; puts [string length $r]
# a script that leaves no text: the variable takes ::errorMsg on an error, nothing otherwise
puts [catch {error ""} r]; puts "<$r>"
puts [catch {set e {}} r]; puts "<$r>"
puts [catch {} r]; puts "<$r>"
# codes other than an error
proc br {} { foreach i {1 2} { lappend out [catch {break} r] <$r> [catch {continue} r] <$r> }; return $out }
puts [br]
proc ret {} { lappend out [catch {return 5} r] $r; return $out }
puts [ret]
# the same catch run again and again in one loop: the variable unset, relinked, made an element
# or an array between passes, the script failing on some passes only
proc passes {} {
  set out {}
  for {set i 0} {< $i 8} {incr i} {
    lappend out [catch {if {== [% $i 3] 0} {error "bad $i"}; set q [* $i 2]} r] $r
    if {== $i 2} { unset r }
    if {== $i 4} { unset r; upvar 1 outside r }
    if {== $i 5} { unset r; array set r {x 1} }
    if {== $i 6} { unset r }
  }
  lappend out [catch {error last} A(k)] $A(k) [catch {set A(j) 4} A(k)] $A(k)
  return $out
}
set outside none; puts [passes]; puts $outside
proc quiet {} { for {set i 0} {< $i 2} {incr i} { lappend out [catch {error q$i} m -quiet] $m [catch {error z} -quiet] ${-quiet} }; return $out }
puts [quiet]
