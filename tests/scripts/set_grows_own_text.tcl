# `set name "$name..."` grows the variable's text where it stands once that text is long: every
# shape below must leave what the plain handler leaves, run over and over from a loop's plan.
proc base {n} {set b {}; set i 0; while {< $i $n} {append b [% $i 10]; incr i}; return $b}
proc show {text} {set n [string length $text]; return "$n [string range $text 0 5] [string range $text [- $n 6] $n]"}
set s [base 140]; set i 0
while {< $i 300} {set s "$s$i,"; incr i}
puts [show $s]
# The same shapes: a bare joined word, braces, `=` and `variable`.
set s [base 140]; set i 0
while {< $i 40} {set s $s$i; = s ${s}y; variable s "$s-"; incr i}
puts [show $s]
# The variable read again later in the same word.
set s [base 130]; set i 0
while {< $i 3} {set s "$s<$i>$s"; incr i}
puts [show $s]
# The result: the command's value, the text lent while another word reads it, a bracket of it.
set s [base 140]; set i 0; set lens {}
while {< $i 5} {set r [set s "$s$i"]; set s; set s "${s}.[string length $r]"; lappend lens [string length $s]; incr i}
puts "$lens [show $r] [show $s]"
proc grow {} {set s [base 200]; set i 0; while {< $i 3} {set s "$s$i"; incr i}; set s "$s!"}
puts "[show [grow]] [show [grow]]"
# Another variable's text as the head, an element set from it, an element grown.
set s [base 140]; set i 0; set a(k) [base 150]
while {< $i 4} {set t "$s$i"; set a(k) "$a(k)$i"; set a(j) "$s/$i"; incr i}
puts "[show $t] [show $a(k)] [show $a(j)] [show $s]"
# Links both ways: a link grown, and a variable grown while a link to it stands.
proc grow_global {} {global g; set i 0; while {< $i 4} {set g "$g$i"; incr i}}
set g [base 140]; grow_global; puts [show $g]
proc grow_up {name} {upvar 1 $name v; set i 0; while {< $i 4} {set v "$v$i"; incr i}}
set u [base 140]; grow_up u; puts [show $u]
proc grow_seen {} {upvar 0 s t; set s [base 140]; set i 0; while {< $i 4} {set s "$s$i"; incr i}; return [show $t]}
puts [grow_seen]
# Unset, and written, inside a bracket of the same word; unset between passes.
set s [base 140]; set i 0
while {< $i 3} {set s "$s[unset s]x$i"; incr i}
puts [show $s]
set s [base 140]; set i 0
while {< $i 3} {set s "$s[set s short]$i"; incr i}
puts [show $s]
set s [base 140]; set i 0
while {< $i 9} {set s "$s$i"; if {== $i 5} {unset s; set s [base 135]}; incr i}
puts [show $s]
# Made short, then another type, then a link while the loop runs on.
set s [base 140]; set i 0; set j x; set log {}
while {< $i 12} {
  set s "$s$j,"
  if {== $i 5} {set s ab; set j [base 70]}
  if {== $i 7} {lappend log [string length $s]; set j {}}
  if {== $i 9} {lappend log [string length $s]; unset j; upvar 0 s j}
  incr i
}
puts "$log [show $s]"
# A word after the grown one, and one that runs code after it.
set s [base 140]; set i 0
while {< $i 2} {catch {set s "$s$i" extra}; catch {set s "$s$i" [incr i]}}
puts [show $s]
# Under a trace: the handler runs.
set s [base 140]; set i 0
while {< $i 4} {if {== $i 2} {trace add set}; set s "$s$i"; if {== $i 2} {trace remove *}; incr i}
puts [show $s]
# The set command replaced, then given back.
set s [base 140]; set i 0
while {< $i 6} {
  if {== $i 2} {rename set oldset; proc set {name value} {upvar 1 $name v; oldset v "$value!"}}
  set s "$s$i"
  if {== $i 3} {rename set {}; rename oldset set}
  incr i
}
puts [show $s]
# append from a loop's plan: its own text, a bracket, a literal, a link, an element, -return.
set s [base 140]; set i 0; set t ab; set log {}
while {< $i 3} {append s $s; append s [set t]; append s -; append t "$i,"; lappend log [append t -return]; incr i}
puts "[show $s] $t $log"
proc append_up {name} {upvar 1 $name v; set i 0; while {< $i 3} {append v $i; incr i}}
set u xy; append_up u; puts $u
set a(k) v; set i 0
while {< $i 3} {append a(k) $i; append b $i; if {== $i 1} {unset b}; incr i}
puts "$a(k) $b"
