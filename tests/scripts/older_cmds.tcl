# The older set's own commands: tokenise, read, leakmem, calc
tokenise {a {b c} d}
puts [catch {tokenise}]
puts [catch {read 0}]
set h [open hello.txt w]
puts -nonewline $h hello
close $h
set h [open hello.txt r]
puts [read $h 3]
puts [read $h 9223372036854775807]
puts [catch {read $h 5}]
puts [catch {read $h -1}]
puts [catch {read $h 0}]
close $h
set h [open hello.txt r]
puts [read $h]
close $h
leakmem -5
leakmem
leakmem 9223372036854775807
puts [calc 1 + 2 * 3]
puts [calc]
tokenise [string repeat {[} 10000]x
puts [catch {calc 1 +} e]
puts [calc 2,*,3]
# checkheap says where it was asked for, then checks the heap: a sound heap adds nothing
checkheap 12 -v
checkheap
set a 1; unset a; clear; puts [info exists h]
