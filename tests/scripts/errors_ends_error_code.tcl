puts a
error x {} ENOENT
puts b
