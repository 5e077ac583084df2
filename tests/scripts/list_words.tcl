# A list holds each word as one word: splitting it back or running it as a command gives the
# same words, and never runs anything the words only hold as text.
proc evil {args} { puts "evil ran" }
set l [list puts "x} ; evil {"]
puts [llength $l]
puts [lindex $l 1]
eval $l
foreach w [list {[evil]} {a;evil} {$l} "a{b" "p q}" {{a}b} "#x"] {
  set l [list puts $w]
  puts "[llength $l] [expr {[lindex $l 1] eq $w}]"
  eval $l
}
# A first word is never read as a comment, nor run by `eval` as a script of its own.
proc #x {args} { puts "hash x: $args" }
eval [list #x "y; evil"]
proc {a;evil b} {args} { puts "one command: $args" }
eval [list "a;evil b" c]
# A word already written as one brace group stays list text.
puts [list a {b c} {}]
puts [llength [list "x} ; evil {" {[evil]}]]
