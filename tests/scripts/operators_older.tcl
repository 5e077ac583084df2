puts [** 2 0]
puts [** 2 1]
puts [** 2 3]
try {incr nosuchvar} catch {set e $::errorMsg} -quiet; puts -nonewline $e
set a(1) 5; incr a(1); puts $a(1)
