puts \x41
puts a\0b
puts "x#y"
set a 1   # one
puts $a
/* a comment
   over two lines */
puts {b\{c}
puts a\
b
puts #__LINE__
