# Entries set, grown, shrunk, unset and set again keep their texts; long pairs and words that
# need quoting read back as written.
set i 0
while {< $i 40} {dict set d k$i [string repeat x $i]; incr i}
set i 0
while {< $i 40} {dict set d k$i [string repeat y [- 40 $i]]; incr i}
set i 0
while {< $i 40} {dict unset d k$i; incr i 2}
set i 0
while {< $i 40} {dict set d n$i $i; incr i 3}
puts [dict size $d]
puts [dict get $d k1]/[dict get $d k39]/[dict get $d n39]
set sum 0
foreach k [dict keys $d] {incr sum [string length [dict get $d $k]]}
puts $sum
set long [string repeat a 200]
puts [string length [dict set e $long $long]]
puts [string equal [dict get $e $long] $long]
puts [dict set e a#b c#d]
puts [dict get $e a#b]
puts [dict set e x "two words"]
puts [dict get $e x]
