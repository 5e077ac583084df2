# Texts past the 32-bit length limit are refused before any memory is taken
option autoexec off
puts [catch {wrap [randomstr 1000000 1] 1 [randomstr 3000 1]}]
puts [catch {randomstr 2147483647}]
set sep [randomstr 1000000 1]
puts [catch {range {00-255 00-255 00-255 00-255 00-255 00-255 00-255 00-255 00-255} -separator $sep}]
puts [catch {map [string repeat a 1000001] x}]
