# 1.3 MB of text, then rounds of map, first and last positions, a character count and a split count
set s abcdefghij
set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s
set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s
set s $s$s
set s ${s}END
set sum 0
# rounds
set sum [expr {$sum + [llength [string map {b XY} $s]]}]
set sum [expr {$sum + [string first END $s]}]
set sum [expr {$sum + [string last abc $s]}]
set sum [expr {$sum + [string length $s] - [string length [string map {a {}} $s]]}]
set sum [expr {$sum + [llength [split $s c]]}]
# end
puts $sum
