# The older command set: cset for setc, messages ending in LF alone, mid's own type text, no trunc
option autoexec off
set v abcdef; cset v XY; puts $v
set a(1) x
puts [catch {mid a X 1}]
catch {mids abcdef 9}
puts <$::errorMsg>
puts [catch {trunc 1.5 1}]
puts [catch {setc v XY}]
