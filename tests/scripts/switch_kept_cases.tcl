# A braced case list is split once and kept on its word: a procedure made again with other cases,
# a case list from a variable that changes, a fall-through and a failing body all read the cases
# the word holds now.
proc pick {v} { switch $v {a {return A} b - c {return BC} 1.0 {return one} default {return D}} }
puts [pick a][pick b][pick c][pick 1][pick z][pick a]
rename pick {}
proc pick {v} { switch $v {a {return X} default {return Y}} }
puts [pick a][pick b][pick c]
proc pick2 {v cases} { switch $v $cases }
set cases {a {return 1} default {return 2}}
puts [pick2 a $cases][pick2 b $cases]
set cases {a {return 3} b {return 5} default {return 4}}
puts [pick2 a $cases][pick2 b $cases][pick2 c $cases]
set out {}
foreach v {x y x z xx} {switch -glob $v {x* {append out X} y {append out Y} default {append out -}}}
puts $out
foreach v {a b c} {puts "[catch {switch $v {a {set r 1} b {error boom} c - default {set r 2}}} m] $m $this"}
set i 0
while {< $i 4} {switch [% $i 2] {0 {puts even} 1 {puts odd}}; incr i}
