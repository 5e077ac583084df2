# scan: conversions, the value that finds no variable, literal matching and the three failures
puts [scan {12 ab} {%d %s} n s]; puts $n/$s
puts [scan {1 2} {%d %d} a]; puts $a
puts [scan x=5 x=%d v]; puts $v
scan ff %x v; puts $v
scan ffffffff %x v; puts $v
scan 0x1f %i v; puts $v
scan 017 %o v; puts $v
scan 3.14159 %4f v; puts $v
scan 2.5 %f v; puts $v
scan 42 %5d v; puts <$v>
scan {abc 101} {abc %b} v; puts $v
scan 12 %lx v; puts $v
scan 9000000000 %lld v; puts $v
scan 9000000000 %d v; puts $v
scan A %c v; puts $v
scan {1 2} {%*d %d} v; puts $v
puts [scan {ab cd} {%s %s%n} x y]
puts [scan abc %d v]
scan {7 8} {%d %d} a(1) a(2); puts $a(1)$a(2)
try {scan {} %d v} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {scan 5 %-3d v} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {scan 5 %q v} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {scan 5 %5c v} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {scan 5 {%[0-9]d} v} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {scan {1 2 3} {%lld %ls %99999999f} v w x} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts $v/$w
try {scan 1 {%[a} v} catch {set e $::errorMsg} -quiet; puts -nonewline $e
