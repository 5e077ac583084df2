# console commands with standard output a pipe: glyphs without positions or colours, window
# operations answer 0, reads of the screen fail
puts [box 1 1 2 2]
box 5 5 0 4; puts ""
box 5 5 10 0 -solid; puts ""
box 1 1 3 3 yellow blue -solid -nofill; puts ""
box 0 0 0 0; puts <>
box 1 1 99999999999 -99999999999; puts ""
puts [console hide][console show][console setfocus][console maximize][console minimize][console center][console borders][console noborders][console move 1 2]
puts [console hidden][console fullscreen][console close][console showcursor][console hidecursor]
puts [console width]x[console height]
puts [console set_title Zorim][catch {console get_title}]
puts [screen width]x[screen height]
cls; cls - blue; clreol; gotoxy 3 4; gotoxy -2147483648 2147483647; textcolor 20 1; textcolor
puts [console scroll 1 1 5 5 1]<>
logo - - 3 3
newline 2
newline -1
newline 0
try {console attribute} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {console cury} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts [catch {console curx} r]$r
try {screen foo} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {console foo} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {console move} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {console scroll 1 2 3 x} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {console set_title} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts [catch {gotoxy 1}]
