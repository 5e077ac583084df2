exit 3
puts unreached
