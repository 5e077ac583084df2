# Parameters of one call taken up again by the next call through the same frame: values of every
# length, other procedures and names, links into and out of the frame, addresses and unset.
proc plen {v} {return [string length $v]:[string range $v 0 2]}
puts "[plen abc] [plen {}] [plen [string repeat x 200]] [plen ab] [plen 12345678901234567890] [plen q]"
proc one {x} {return [info locals]}
proc two {y x} {return "[info locals] $x $y"}
puts [one 1]; puts [two 2 3]; puts [one 4]; puts [two 5 6]
proc count {n} {incr n; return $n}
puts "[count 007] [count 7] [count -0] [count -1]"
proc inner {} {upvar 1 v w; set w [string repeat w 3]}
proc outer {v} {inner; return $v}
puts [outer a]; puts [outer b]
proc links {v d} {if {> $d 0} {return [links [+ $v 1] [- $d 1]]}; global gl; set gl $v; return $v}
puts [links 1 3]; puts $gl; puts [links 10 2]; puts $gl
proc addr {v} {return [addressof v]}
set h [addr hello]
puts [catch {ofaddress $h}]; puts [addr again2]; puts [catch {ofaddress $h}]
proc gone {v} {unset v; set v [string repeat z 80]; return [string length $v]}
puts "[gone a] [gone b] [plen short]"
proc gkeep {v} {global gv; set gv $v; return [info vars]}
puts [gkeep 1]; puts $gv; puts [gkeep 2]; puts $gv
proc depth {n} {if {> $n 0} {return [depth [- $n 1]]}; return [info level]}
puts "[depth 5] [depth 1] [depth 0]"
