option autoexec off
set n 4; @> {set m [+ $n 1]}; puts $m
proc t {} {set r [source args.tcl a b]; return "$r $argc"}; puts [t]
proc t2 {} {set argc 1; set argv(0) me; source args.tcl x y; return "$argc $argv(0)"}; puts [t2]
option preprocessor off; source pp.tcl
puts [catch {source missing.tcl} m]
puts [catch {source self.tcl} m]
puts [catch run]; load prog -quiet v; puts $v; load; load prog; load; store add kept x; run; puts [store exists kept]
puts [catch {load nothing}]; load
puts [interp {set x 1; exit}]; puts [catch {interp {error e}} m]; puts $m; set x [break]; puts [result]; set x [break]; puts [result -code]
puts [catch {result -x}]
# result reads the code of the last bracketed command: plain commands leave it, while a bracket
# (a [result] too), a bracket starting with a digit and a {*} expansion each make it anew.
set x [break]; catch {result} r; catch {result -code} c; puts "$r $c"; puts [result]; puts [result -code]
set x [break]; set y plain; puts [result -code]; set x [5]; puts [result]
set x [break]; set l [list {*}[list a b]]; puts [result]
set pv 42; puts [interp {return $pv} -var pv]
puts [catch {interp {} -var nosuch}]
set deep [string repeat f 150]/[string repeat g 150].tcl; source $deep; load $deep -quiet v; puts $v
puts [catch {load [string repeat x 300]}]
