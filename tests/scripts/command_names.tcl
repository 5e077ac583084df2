# alias, rename, undef, clearprocs and is_active
proc f {} {return A}; alias g f; puts [g]; puts [catch {alias g f}]; puts [catch {alias x nosuch}]
proc s {} {rename s t}; puts [catch s]; puts [catch ::s]
proc s2 {} {s3}; proc s3 {} {rename s2 x}; puts [catch s2]
puts [rename f h]; puts [h]; puts [g]
puts [catch {rename no x}]; puts [catch {rename h g}]; puts [catch {rename no x -nocomplain}]
rename h ::renamed; puts [renamed]
rename renamed {}; puts [catch renamed]; puts [g]
proc ia {} {is_active ia}; proc o {} {inner}; proc inner {} {is_active o}
puts [ia]; puts [o]; puts [is_active ia]; puts [catch {is_active}]
proc un {} {undef un}; puts [catch un]; puts [catch {undef un}]
puts [catch {undef nosuch}]; puts [undef nosuch -nocomplain]
puts [catch {undef -glob {}}]
proc a1 {} {}; proc a2 {} {}; proc b1 {} {}; proc {c d} {} {}
puts [clearprocs a*]; puts [undef -glob * -proc]
puts [undef -glob K]; puts [undef -glob K]
