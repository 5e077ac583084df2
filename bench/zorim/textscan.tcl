# 1.3 MB of text, then rounds of map, first and last positions, a character count and a split count
set s abcdefghij
set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s
set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s; set s $s$s
set s $s$s
set s ${s}END
set sum 0
# rounds
set sum [+ $sum [llength [map {b XY} $s]]]
set sum [+ $sum [- [instr $s END] 1]]
set sum [+ $sum [- [rinstr $s abc] 1]]
set sum [+ $sum [charcount $s a]]
set sum [+ $sum [llength [strsplit $s c]]]
# end
puts $sum
