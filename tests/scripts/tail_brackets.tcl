# Commands whose last word is a bracket and the others literals: `return [cmd]`, an operator's
# step on the bracket's result and a procedure call each answer as the handler would, also when
# the bracket changes what the command word names.
proc down {n} {if {< $n 1} {return 0}; return [+ 1 [down [- $n 1]]]}
puts [down 10]
# the operator replaced by the bracket it reads
proc twist {n} {if {< $n 1} {rename + plus_; proc + {a b} {return "$a&$b"}; return 5}; return [+ 1 [twist [- $n 1]]]}
puts [twist 2]; rename + {}; rename plus_ +; puts [+ 2 3]
# operands that are no short decimals go to the handler
proc word3 {} {return abc}
puts [catch {+ 1 [word3]} m]; puts $m
puts [* 3 [+ 1 99999999999999999999]]
puts [- 7 [string length abcd]]
# return renamed inside its own bracket
proc leaveit {} {return [rename return ret_; set x 4]}
puts [catch {leaveit} m]; puts $m; rename ret_ return
proc back {} {return [rename return ret_; rename ret_ return; set x 5]}
puts [back]; puts [back]
# a procedure of a literal and a bracket, defined again by its own bracket
proc pair {a b} {return $a/$b}
puts [pair 1 [pair 2 3]]
puts [pair x [undef pair; proc pair {a b} {return $b:$a}]]
puts [pair 4 [- 9 1]]
# the frame shows the words of the call
proc showit {a b} {return [info level 0]}
puts [showit 7 [+ 1 1]]
# a trace armed by the bracket
proc tracedp {n} {return $n}
puts [tracedp [trace add tracedp]]; trace remove tracedp
puts [tracedp [+ 2 2]]
# errors inside the bracket
proc badcall {n} {return [+ 1 [error "bad $n"]]}
puts [catch {badcall 3} m]; puts $m
puts [catch {pair 1 [nosuch]} m]; puts $m
puts [cmdcount {+ 1 [down 3]}]
# an operator of two brackets: the first result kept while the second runs
puts [+ [down 3] [down 4]]
puts [+ [string repeat 12 20] [set x 2]]
puts [catch {+ [error first] [puts never]} m]; puts $m
puts [catch {+ [down 1] [error second]} m]; puts $m
puts [+ [rename + plus_; proc + {a b} {return "$a|$b"}; set x 3] [string length abcdefghijklmnopqrstuvwxyz0123456789]]
rename + {}; rename plus_ +
puts [- [set y [string repeat 9 25]] [set y 1]]
puts [cmdcount {+ [down 2] [down 2]}]
# what an error leaves, and the levels seen, through these forms
try {badcall 4} catch {puts $::errorMsg} -quiet
try {+ [down 1] [nosuch2]} catch {puts $::errorMsg} -quiet
option stacktrace on; puts [catch {badcall 5} m]; option stacktrace off; puts $m
proc lv {n} {if {< $n 1} {return [info level]}; return [+ 0 [lv [- $n 1]]]}
puts [lv 3]
proc up1 {n} {upvar 1 z z; incr z; if {< $n 1} {return $z}; return [- 0 [up1 [- $n 1]]]}
set z 0; puts [up1 4]; puts $z
