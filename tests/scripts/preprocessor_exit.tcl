puts a
#exit 1
puts b
