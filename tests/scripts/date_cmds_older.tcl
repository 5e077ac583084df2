# the older command set ends the messages with a line feed alone
try {day_of_week 1 13 2022} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {clock split -1 a} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {console attribute} catch {set e $::errorMsg} -quiet; puts -nonewline $e
