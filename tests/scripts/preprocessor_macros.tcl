#define A B
#define C A
puts C
#define B 2
puts AB
puts "AB"
set v {True isTrue T Tr}
puts $v
