# What a variable holds never becomes a command word: a text operator word, a substituted first
# word or a result followed by more words makes calc (and explain, and the preprocessor's compile
# pass) refuse the expression; parse errors quote 30 characters from up to 30 before the token
option autoexec off
proc shown {args} {puts "shown ran with <$args>"; return 0}
set s shown
puts [catch {calc {$s eq abc}}]
puts [catch {calc {$s ne abc}}]
puts [catch {calc {$s in {a shown}}}]
puts [catch {calc {1 LT 2}}]
puts [catch {calc {$s}}]
puts [catch {calc {$s abc}}]
puts [catch {calc {abc}}]
set a 1; puts [catch {calc {$a+1,2}}]
puts [catch {explain {$s eq abc}}]
puts [calc 2,3]; puts [calc {$a+1}]; puts [calc {[+ 2 3]}]
puts [catch {source compiled.tcl} r]
puts [catch {eval {set a 7; set {*} b}}]
puts [catch {eval {set aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa $(1)}}]
puts [catch {eval {puts a; puts {*} x; puts b}}]
