puts a
die {Bye\tnow}
puts b
