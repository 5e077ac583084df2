# Only a dictionary result makes `set` store a dictionary variable: a command that writes its own
# result after running a script leaves no mark of what the script returned.
set t [catch {dict create a 1 b 2}]
puts $t
set u [catch {dict create a 1 b 2} r]
puts "$u $r"
set d [dict create a 1 b 2]
puts [dict size d]
