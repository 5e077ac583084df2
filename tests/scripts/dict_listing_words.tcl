# A dictionary's text lists bare words as they stand and writes the others as a reader needs them,
# in the table's order, whatever their length: a word longer than a listing's working room, words
# with blanks, braces, quotes, '#' and empty ones among many plain pairs.
set i 0
while {< $i 300} {dict set d k$i [* 3 $i]; incr i}
dict set d "two words" {a {b} c}
dict set d empty ""
dict set d #hash x#y
dict set d long [string repeat z 5000]
dict set d "br\{ace" "q\"uote"
dict set d tab "a\tb"
set text $d
puts [string length $text]
puts [string map [list [string repeat z 5000] Z*5000] $text]
puts [lsearch -exact $text {two words}]/[lsearch -exact $text {a {b} c}]/[lsearch -exact $text #hash]
puts [string length [dict get $d long]]
puts [llength $text]
set i 0
set sum 0
while {< $i 300} {incr sum [dict get $text k$i]; incr i}
puts $sum
