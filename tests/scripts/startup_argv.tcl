option autoexec off
puts $argc; puts $argv(1); puts $argv(2); puts [catch {set argc 9}]
puts [catch {set argv(1) x}]; puts $argv(1)
