# the end-of-file flag: set by a read that hits the end, cleared by rewind and seek
option autoexec off
option expression on
writefile f.txt abcdef
set h [open f.txt]
puts [eof $h]|[read $h -bytes 4]|[eof $h]|[read $h -bytes 4]|[eof $h]
rewind $h; puts [eof $h]|[read $h -bytes 6]|[eof $h]|<[read $h -bytes 1]>|[eof $h]
file seek $h 2; puts [eof $h]|[read $h]|[eof $h]
# a loop on the flag ends (bounded here), with a size that divides the length and one that does not
foreach n {3 4 100} {
  rewind $h; set parts {}
  while {![eof $h]} {lappend parts [read $h -bytes $n]; if {[llength $parts] > 8} break}
  puts $n:$parts
}
rewind $h; puts [read $h -line]|[eof $h]
close $h
writefile g.txt {ab\ncd\n} -unescape
set h [open g.txt]; puts [read $h -line]|[eof $h]|[read $h -line]|[eof $h]|<[read $h -line]>|[eof $h]; close $h
