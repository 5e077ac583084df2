# String subcommands and text comparisons in loops, where the executor hands over their words:
# a subcommand word in other cases, a word that is the last result, an index past the end, a
# "-var" last, empty markers and options among the compared words, the folded comparisons
option autoexec off
proc words_run {} {
  set words {apple Banana cherry {} -x date ""}
  set s "Hello"
  foreach w $words {
    set r {}
    lappend r [string LENGTH $w] [string equal $w cherry] [string Index ${w}. 0] [string range $w 1 end]
    lappend r [string toupper $w] [string tolower [string toupper $w]] [string range [string toupper $w] 0 1]
    lappend r [string index [string range ${w}. 0 3] 0] [string length [string toupper $w]]
    lappend r [catch {string index $w 9} m] $m [catch {string range $w -1 2} m] $m
    lappend r [string range $w 2 1] [string range $w 1 99]
    lappend r [lt $w cherry] [gt $w cherry] [le $w $w] [ge $w Banana] [eq $w {}] [ne $w ""]
    lappend r [eqi $w APPLE] [lti $w CHERRY] [gei $w banana] [eq $w -nocase] [eqn $w apricot 2]
    lappend r [lt [string toupper $w] $w] [eq [string index ${w}x 0] a] [eq $w APPLE -nocase]
    puts $r
  }
  set v abc
  puts "[string length v -var] [string equal v abc -var] [string index v 1 -var] [string toupper v -var] $v"
  set v abc
  puts "[string tolower -var v] [string length v]"
}
words_run
words_run
# A comparison met again in a loop, its words changing under it: a value, an option word, an
# empty marker, a record made an array element's link
proc bound_compare {} {
  set out {}
  foreach v {b a c -x {} {{}} B} {
    set w $v
    lappend out [lt $w b][eq $w {}][ge $w B][lti $w C][ne b $w]
  }
  set i 0
  while {< $i 3} {
    if {eq $i 1} {upvar 0 arr(x) link; set arr(x) 1}
    lappend out [eq $i 1]
    incr i
  }
  return $out
}
puts [bound_compare]
puts [bound_compare]
