#undef True
#undef False
puts True
#define X 5
puts X
