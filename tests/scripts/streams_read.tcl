option autoexec off
writefile g.txt abcdefgh\n -unescape
set h [open g.txt]; puts [gets $h - -length 5]; puts [gets $h]; close $h
writefile e.txt {}
set h [open e.txt]; puts [catch {read $h}]; close $h
set h [open g.txt]; puts -nonewline [read $h -bytes 2147483646]; puts [tell $h]; puts [eof $h]; close $h
set h [open g.txt]; puts [gets $h - -length 2147483647]; close $h
set h [open g.txt]; puts [catch {read $h -bytes -5}]; puts [catch {read $h -line -bytes 0}]; puts [read $h -line -bytes 3]; puts [tell $h]; close $h
puts [catch {read 0}]
writefile tabs.txt {a\tb\r\nc} -unescape; set h [open tabs.txt]; puts [read $h -line -tab]; puts [gets $h]; puts [eof $h]; close $h
set h [open tabs.txt]; puts [gets $h v]<$v>; puts [gets $h w]<$w>; puts <[gets $h x]><$x>; close $h
