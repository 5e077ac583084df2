set s {[set pwned 1]}
puts [catch {expr {$s == 1}}]
puts [catch {set pwned} v -quiet]
set c {lappend r [calc rand()]}
set c {set r1 [calc rand()]}
uplevel 0 $c
set r2 $r1
uplevel 0 $c
puts [== $r1 $r2]
set a 5
puts [calc $a+1*2]
puts [calc 1+2*3]
puts [calc max(1,$a)]
