#define ANSWER 42
#deflist
puts ANSWER
