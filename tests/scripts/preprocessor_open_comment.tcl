# A /* comment without its end refuses the whole file, naming the line where it opened; a closed
# comment still goes
option autoexec off
puts [catch {source open.tcl} m]; puts <$m>
puts [catch {source first.tcl} m]
puts [catch {source body.tcl} m]
puts [catch {load open.tcl -quiet} m]
puts [catch {source closed.tcl} m]
puts "still running"
