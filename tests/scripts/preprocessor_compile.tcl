puts [calc 1+2*3]
puts [calc $a+1*2]
puts [calc ]
puts [expr {1+2*3}]
puts [expr 1+2*3]
puts [expr {}]
puts "[calc 1+2]"
puts [ calc {1 ? 2 : 3}]
puts [calc $::x+1]
puts [calc max(1,$a)]
puts [calc rand()]
puts [calc 2*(3+4) -explain]
set f {calc 1+1}
puts \[calc 1+1\]
