# try, catch, error, die, stop, cmdcount and halt inside one script
puts [catch {set y [error x {} 3]}]
puts $y
puts [catch {set y [error x {} 4]}]
puts [catch {error x {} 2}]
try {error boom} catch {set r caught}
puts $r
try {set x 1} catch {set r0 1}
puts [catch {set r0} v -quiet]
puts [catch {try {error x {} 3} catch {}}]
try {zzz} catch {set e $::errorMsg} -quiet
puts $e
puts [catch {error boom} v]
puts $v
puts $::errorMsg
puts [error x {} 0]
puts [catch {error x {} ENOENT}]
puts $::errorCode
catch {set nosuch} v -quiet
puts $v
puts [catch {die x -code 7} v]
puts $v
puts [catch stop]
puts [cmdcount {set a 1; set b 2}]
puts [cmdcount -reset]
halt
puts ok
