set s {[set pwned 1]}
puts [catch {expr {$s == 1}}]
puts [catch {set pwned} -quiet]
set c {puts [expr {[calc rand()] != [calc rand()]}]}
uplevel 0 $c
set a 5
puts [calc $a+1*2]
puts [expr {$a * 2 + 1}]
