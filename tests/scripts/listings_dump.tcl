option autoexec off
puts [catch dump]
set v abc
dump v
set w "line\r\n\x01"
dump w -crlf
proc p {} {upvar v u; dump u}
p
puts [catch {dump nosuch}]
