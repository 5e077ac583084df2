# No written form of a word holding an unpaired double quote serves both the list splitter and
# the evaluator. Where the evaluator would read a list text as more than its words (a bracket, a
# variable, a second command), the text is written for the evaluator: evaluating it calls `rec`
# with its words and nothing else. ::hit stays unset and `v` is never read.
proc rec {a {b -} {c -} {d -}} { puts "rec <$a> <$b> <$c> <$d>" }
set q [format %c 34]
set hostile [list [format {%c[set ::hit 1]} 125] [format {a%c [set ::hit 1]} 125] [format {%c$v} 125] [format {%c; set ::hit 1} 125]]
foreach h $hostile {
  set t [list rec $q $h]
  puts $t
  eval $t
  eval [list rec a${q}b $h z]
}
# The same elements from the other writers, split from a text that holds them.
set l [format {rec %c%c%c %c%c%c%c[set ::hit 1]%c} 123 34 125 34 125 34 123 125]
puts "llength [llength $l]"
eval [lrange $l 0 end]
eval [lreplace $l 0 0 rec]
eval [lreverse [lreverse $l]]
eval [lsearch -all -inline $l *]
eval "rec [lsort [lrange $l 1 end]]"
eval "rec [dict create [lindex $l 1] x [lindex $l 2] y]"
# A first item is a command word to `eval`: never a braced script that runs.
catch {eval [lrange [list a {[set ::hit 1]} b] 1 end]}
catch {eval [lsort [list {[set ::hit 1]} b]]}
puts "hit [info exists ::hit]"
# Texts the evaluator reads as words stay as they were.
puts [list rec $q z]
puts [llength [list ${q}a b]]
