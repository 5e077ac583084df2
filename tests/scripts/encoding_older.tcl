# The older command set: its binary messages, wchar_length's line feed, no precision
try {binary fromhex 414 w} catch {set e $::errorMsg} -quiet; puts -nonewline $e
set t abc
puts -nonewline [wchar_length t]
puts [is_proc precision][catch {precision 1.5} r -quiet]
# its not-found message is printed directly, whatever the quiet flag says
puts [catch {wchar_length nosuch} r -quiet]
