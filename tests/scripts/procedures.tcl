# proc, its parameters and args, return, level, apply, call and gosub
proc p {a {b 5}} {return "$a $b"}; puts [p 1]; puts [p 1 2 3]
proc q {x args} {return <$args>}
puts [q 1]; puts [q 1 {a b}]; puts [q 1 {a b} c]; puts [q 1 {} c]; puts [q 1 "a\tb" c]
# a bracketed default runs once at definition; a variable in a default stays as written
set l 3; proc d {{n [set l]}} {return $n}; set l 9; puts [d]
proc e {{m $l}} {return $m}; puts [e]
puts [catch {proc d {} {}}]; puts [catch {proc b {{a b c}} {}}]
puts [catch {proc}]
proc rr {} {rr}; puts [catch rr]
proc lv {} {level}; puts [level]; puts [lv]
puts [catch {return x -code 1} v]; puts $v
puts [catch {return -code break} v]; puts <$v>
puts [catch {return -code foo}]; puts [catch {return x -code} v]; puts $v
proc w {} {while 1 {return 5}; return 6}; puts [w]
puts [apply {{x y} {set r "$x+$y"}} 2 3]; apply {{} {return 7}}; puts after
puts [catch {apply {a}}]; puts [catch {apply {a b c d}}]
puts [apply {{} {level} ns}]
puts <[undef -glob * -proc]>
proc gg {{x 7}} {return $x}; puts [gosub gg]; puts [catch {gosub no}]
# call hands the words on as they are: a bracket inside a value is not run
set x {[set y 1]}; call set z $x; puts $z; puts [catch {set y}]
puts [call gg 3]; puts [catch {call {}}]
sub hello {return hi}; puts [hello]; puts [catch {sub {} {}}]
# with the operators: recursion to level 1000, and apply's result
proc r {} {if {< [level] 1000} {r} else {level}}; puts [r]
puts [apply {{x y} {+ $x $y}} 2 3]
proc fibo {n} {if {< $n 2} {return $n}; return [+ [fibo [- $n 1]] [fibo [- $n 2]]]}; puts [fibo 15]
