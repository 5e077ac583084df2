option autoexec off
#define NDEBUG
puts <[assert 0]>
puts <[assert]>
