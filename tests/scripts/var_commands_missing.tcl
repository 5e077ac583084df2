set nosuch
puts unreached
