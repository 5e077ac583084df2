# sound with no player installed: play_wav answers 0 with its report (code 0), beep is silent
puts [play_wav a.wav]
puts -nonewline $::errorMsg
puts [play_wav a.wav -loop]
puts [stop_wav]
set v ""
try {play_wav x -var v} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {play_wav x -var nosuch} catch {set e $::errorMsg} -quiet; puts -nonewline $e
set v "!!"
try {play_wav x -var v} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts <[beep - 100]>
puts <[beep 1000 -5]>
