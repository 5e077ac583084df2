# Every list writer writes each element so that every list reader gives it back: one row per case,
# the sound result after the arrow.
proc row {name value} { puts "$name -> $value" }
# lset stores an empty value as an empty element, and reads the list as lindex does: empty
# elements keep their places.
set v {a b}; lset v 1 {}; row "lset {}" "<$v> <[lindex $v 1]> [llength $v]"
set m {a {} c}; lset m 1 q; row "lset over {}" <$m>
set m {a {} c}; lset m 2 q; row "lset after {}" <$m>
set m {a {} c}; lset m end q; row "lset end" <$m>
# list_to_array stores element i under i, empty elements too.
list_to_array {a {} c} arr; row "list_to_array" "<$arr(0)> <$arr(1)> <$arr(2)> [array size arr]"
# lappend writes each value as list does: no backslashes added, braces that pair kept.
set z {}; lappend z {$y} {[x]}; foreach e $z {row "lappend $e" [len $e]}
set q {}; lappend q {$y}; lappend q {[x]}; row "lappend one by one" "<[lindex $q 0]> <[lindex $q 1]>"
lappend a2 "{x" b; row "lappend {x" "[llength $a2] <[lindex $a2 0]>"
# A list saved to a file and read back, again and again: the element stays as it was.
set e {{rent}}
for {set k 0} {< $k 3} {incr k} {
  set t {}; lappend t $e
  writefile saved.txt $t
  set e [lindex [readfile saved.txt] 0]
  row "saved $k" "<$t> <$e>"
}
# A list of one element: lindex's one-element rule reads it back, and `eval` runs no script.
set a [list {x; y}]; row "one element x; y" [lindex $a 0]
set b [list {a [b] c}]; row "one element a \[b\] c" [lindex $b 0]
set c [list {#c}]; row "one element #c" "[lindex $c 0] [lindex $c 5]"
proc unknown {args} { row unknown <$args> }
eval $a
eval [list {a [b] c} d]
# Arrays: an empty value is written {}, so pairs stay pairs.
set h(x) {}; set h(y) 1
set values [array_to_list h -values]; row "array_to_list -values" "[llength $values] <$values>"
set pairs [array_to_list h]; row "array_to_list" "[llength $pairs] <$pairs>"
foreach p $pairs {row "pair [lindex $p 0]" "[llength $p] <[lindex $p 1]>"}
set l [array list h]; row "array list" "[llength $l] <$l>"
set g [array get h]; row "array get" [llength $g]
# A procedure's args and the command-name lists.
proc cap {args} { return $args }
set c [cap {$y} {} {[x]} "a b"]; row "args" "[llength $c] <[lindex $c 0]> <[lindex $c 1]> <[lindex $c 2]>"
proc {Zp q} {} {}; proc {Zr$s} {} {}; proc {Z;t} {} {}
foreach name [procs Z*] {row "proc name" <$name>}
# Lists other commands write: each element reads back whole.
set s [split [format "a{%c;" 36] {}]; row "split chars" "[llength $s] <[lindex $s 1]> <[lindex $s 2]> <[lindex $s 3]>"
set s [strsplit "x{,y\[1\],z" ,]; row "strsplit" "[llength $s] <[lindex $s 0]> <[lindex $s 1]>"
set s [slice "ab{cdef" 3 7]; row "slice" "[llength $s] <[lindex $s 0]> <[lindex $s 1]>"
writefile f.csv [format {p%c,"q r",%cs} 123 36]; set s [input_csv f.csv]
row "input_csv" "[llength $s] <[lindex $s 0]> <[lindex $s 1]> <[lindex $s 2]>"
