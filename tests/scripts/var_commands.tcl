# set, setat, global, upvar and uplevel at the top level
set x 5
puts a${x}b
set p {v {1 2}}
set {*}$p
puts <$v>
set x -
puts $x
setat s abcdef 3 2
puts $s
setat s abcdef 0 2
puts $s
setat s abcdef 5 10
puts $s
setresult kept
puts [setresult shown ignored]
# at level 0 global links nothing: -value only fills a missing variable
global g -value 5
puts $g
set g 9
puts [global g -value 7]
puts $g
upvar @0 a(1) e
set e 5
puts $a(1)
uplevel {set y 1}
puts $y
puts [catch {uplevel @5 set z 1}]
puts [catch {uplevel set w 1}]
puts [catch {set w}]
