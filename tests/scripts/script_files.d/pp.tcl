#define G hello
puts G
puts 0x10
