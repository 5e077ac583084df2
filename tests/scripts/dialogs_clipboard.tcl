# clipboard: this user's Zorim store (sets also reach the terminal by OSC 52); text other
# programs copied cannot be read here
puts [clipboard set abc]
puts [clipboard set d -append]
puts [clipboard get]
clipboard clear
puts [clipboard isempty]
try {clipboard get} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts [clipboard set ""]
try {clipboard printscreen} catch {set e $::errorMsg} -quiet; puts -nonewline $e
