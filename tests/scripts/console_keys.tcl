# keys from standard input: codes, extended keys as prefix and code, whole UTF-8 characters,
# the input field's endings, and end of input read as Esc
puts [getkey -integer -upper]
puts [getkey -integer]
puts [getkey -integer]
puts [waitkey 200]
set r [input 5 -var k]; puts "<$r> $k"
set r [input 5 -var k]; puts "<$r> $k"
set r before
input 5 -var k; puts "<$r> $k"
puts [getkey]
puts [getkey -lower]
puts [getkey -upper]
# end of input: Esc for every read; waitkey below 100 ms never looks
puts [inkey]
puts [waitkey 200]
puts [waitkey 50]
puts <[inkey -flush]><[waitkey -flush]>
set r [input 5 -var k]; puts "<$r> $k"
