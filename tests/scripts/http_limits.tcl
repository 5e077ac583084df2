# Time limit 1 s and a 1 MiB cap (host flags): a silent server times out, a slow but steady one
# does not; a 2 MiB body is refused and the variable kept.
set P [readfile port]
set t [ticks]
puts [catch {http 127.0.0.1:$P/silent} m]$m
puts [expr {[ticks] - $t < 3000}]
puts [catch {http 127.0.0.1:$P/trickle} m]$m
set v keep
puts [catch {http 127.0.0.1:$P/big?2097152 v} m]<$m>$v
