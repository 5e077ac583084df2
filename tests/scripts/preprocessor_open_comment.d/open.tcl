puts before
set p src/*.c
puts hello
