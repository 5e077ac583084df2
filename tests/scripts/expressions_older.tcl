puts [** 2 0]; puts [catch {expr {5 -}}]
puts [catch {expr {!}}]
puts [expr {1+++2}]
puts [catch {expr {5 + }}]
