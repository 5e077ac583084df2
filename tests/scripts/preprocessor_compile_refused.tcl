puts a
puts [expr 1+++2]
