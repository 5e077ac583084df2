# Calls run again and again through the same body: what a call finds of its parameters, the
# result it hands back and the frames it leaves must not depend on the calls before it.
proc fibo {n} {if {< $n 2} {return $n}; return [+ [fibo [- $n 1]] [fibo [- $n 2]]]}
puts [fibo 12]; puts [fibo 1]; puts [fibo 0]
proc down {n} {if {< $n 1} {return 0}; return [+ 1 [down [- $n 1]]]}
puts [down 200]; puts [down 0]
# the procedure replaced while it runs, by itself: refused, the calls unwind with the message
proc morph {n} {
  if {== $n 3} {undef morph; proc morph {n} {return new$n}}
  if {< $n 1} {return 0}
  return [+ 1 [morph [- $n 1]]]
}
puts [catch {morph 5} m]; puts <$m>; puts [morph 2]; puts [catch {morph 3}]
# renamed mid-recursion: the inner calls by the old name fail as any missing command does
proc stroll {n} {
  if {== $n 2} {rename stroll strolled}
  if {< $n 1} {return end}
  return [stroll [- $n 1]]
}
puts [catch {stroll 4} m]; puts <$m>; puts [catch {strolled 0} m]; puts $m
# the parameter unset in the body, then read, then set again
proc gone {n} {unset n; puts [catch {set n} m]; puts $m; set n back; return $n}
puts [gone 5]; puts [gone 6]
proc again {n} {if {< $n 1} {return [catch {set n}]}; unset n; set n 0; return [again $n]}
puts [again 2]
# upvar and uplevel from a recursion
proc count {n} {upvar 1 total t; incr t; if {< $n 1} {return $t}; return [count [- $n 1]]}
set total 0; puts [count 4]; puts $total
proc up {n} {if {< $n 1} {return [uplevel 1 {set n}]}; return [up [- $n 1]]}
puts [up 3]
proc lvl {n} {if {< $n 1} {return [level]}; return [lvl [- $n 1]]}
puts [lvl 5]
proc ilvl {n} {if {< $n 1} {return [info level]}; return [ilvl [- $n 1]]}
puts [ilvl 4]
# an error deep in a recursion: the same message every time
proc fail {n} {if {< $n 1} {error "bottom reached"}; return [+ 1 [fail [- $n 1]]]}
puts [catch {fail 20} m]; puts $m; puts [catch {fail 3} m]; puts $m
proc badop {n} {if {< $n 1} {return [+ x 1]}; return [badop [- $n 1]]}
puts [catch {badop 5} m]; puts $m
# the nesting limit: the same depth and message from a recursion through return and brackets
proc deep {n} {return [deep [+ $n 1]]}
puts [catch {deep 0} m]; puts $m
proc deepif {n} {if {< $n 0} {return 0}; return [+ 1 [deepif [+ $n 1]]]}
puts [catch {deepif 0} m]; puts $m
proc atlimit {n} {if {< [level] 1000} {return [atlimit [+ $n 1]]}; return $n}
puts [atlimit 1]
# return with codes and values from recursion
proc coded {n} {if {< $n 1} {return -code break}; return [coded [- $n 1]]}
puts [catch {coded 3} m]; puts <$m>
proc val {n} {if {< $n 1} {return done -code return}; return [val [- $n 1]]}
puts [val 3]
# defaults and args
proc opt {a {b 2} args} {if {< $a 1} {return "$b <$args>"}; return [opt [- $a 1] $b {*}$args]}
puts [opt 2]; puts [opt 2 7]; puts [opt 1 7 x y]; puts [opt 0 {} {}]
proc many {a b c} {if {< $a 1} {return "$a $b $c"}; return [many [- $a 1] [+ $b 1] $c$a]}
puts [many 3 0 z]
puts [catch {many 1} m]
# results that are long texts and lists come back whole
proc grow {n} {if {< $n 1} {return {}}; return "[grow [- $n 1]]<$n>"}
puts [grow 6]
proc sum {n} {if {< $n 1} {return 0.5}; return [+ $n [sum [- $n 1]]]}
puts [sum 4]
# the stack trace of an error deep in a recursion names every call
proc badvar {n} {if {< $n 1} {return [set nosuch]}; return [+ 1 [badvar [- $n 1]]]}
option stacktrace on
puts [catch {badvar 3} m]; puts $m
option stacktrace off
puts [catch {badvar 2} m]; puts $m
# a body given as a variable's text runs as it stood when `if` started, whatever the condition does
set body {puts original}
if {set body {puts changed}; + 0 1} $body
puts $body
set long [string repeat x 3000]
set b2 "set r {$long}"
if {set b2 {set r short}; + 0 1} $b2
puts [string length $r]
proc p {code} {if {set code {return changed}; + 0 1} $code; return none}
puts [p {return kept}]
proc p2 {code} {if {unset code; + 0 1} $code; return none}
puts [p2 {return kept2}]
set v 7
proc q {} {return $::v}
puts [q]
proc q2 {v} {return $v}
puts [q2 abc]; puts [q2 {}]
