# demohost's puts: standard output through the console writer, files as the current puts has them
set f [open o.txt w]
puts $f x
close $f
set f [open o.txt r]
puts [string length [read $f]]
close $f
puts hi
puts -nonewline stdout there
newline
newline 2
# assert writes through the same console writer
assert 4 {== $_ 4} -line 12 -v
puts [catch {assert 1 {== $_ 2}}]
