option autoexec off
puts [catch {open nosuch.txt r 1} r]; puts $r; puts [catch {open . r}]; puts [catch {open t.txt rz}]
puts [catch {open t.txt ""}]
puts [catch {open t.txt w+x}]
set h [open t.txt w]; close $h
puts [catch {close $h}][catch {close -1}][catch {close 4294967297}][catch {close 1x}][catch {close 0x1}][catch {close 1.5}]
puts [catch {eof $h}][catch {eof -1}][catch {eof 4294967297}][catch {eof 1x}]
puts [catch {gets $h}][catch {gets -1}][catch {gets 1.5}]
puts [catch {rewind $h}][catch {rewind -1}][catch {rewind 1x}]
puts [catch {tell $h}][catch {tell -1}][catch {tell 4294967297}]
puts [catch {read $h}][catch {read -1}][catch {read 1x}]
puts [flush $h][flush -1][flush 1x][flush][flush stdout][flush 0]
puts [catch {puts $h x}][catch {puts -1 x}][catch {puts 1x x}]
set r [open t.txt r]; puts [catch {puts $r x}]; puts [close $r]
set a [open t.txt a]; puts $a one; puts [flush $a]; puts [close $a]; puts [readfile t.txt]
set keep [open keep.txt w]; puts $keep data; puts -nonewline $keep more
