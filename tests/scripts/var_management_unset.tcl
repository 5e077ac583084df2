option autoexec off
# unset: names, elements, constants, patterns; clear only at the global level
set x 1; puts [unset x y -nocomplain]
set x 1; puts [catch {unset x y}]; puts [catch {set x}]
puts [catch {unset -nocomplain zz}]
set a(k) 1; set a(j) 2; set b 3; unset a(k) b; puts $b; puts $a(j)
puts [catch {unset a(zz)}]; puts [unset a(zz) -nocomplain]
const c 1; puts [catch {unset c}]; puts [unset c -const]
set zq1 1; set zq2 2; set keep 3; puts [unset -glob zq* -nocomplain]; puts [catch {set zq1}]; puts $keep
const zqc 1; set zqa 2; puts [catch {unset -glob zq*}]
proc cl {} {clear}; puts [catch cl]
