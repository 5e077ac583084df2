puts a
nosuch 1 2
puts b
