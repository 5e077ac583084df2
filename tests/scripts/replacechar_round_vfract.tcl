# replacechar on a name that holds a whole array: the element message with result 0, never the
# type message or the previous result; binary-product rounding of round and vfract
option autoexec off
array create arr; set arr(k) a-b
set x stale; puts [catch {replacechar arr - +} m]; puts <$m>; puts $arr(k)
upvar 0 arr alias; set x stale; puts [catch {replacechar alias - +} m]; puts <$m>
puts [replacechar arr(k) - +]; puts $arr(k)
foreach {x places} {1.005 2 0.285 2 -1.005 2 2.345 2 2.5 0 -2.5 0 1.23456 2 0.125 2} {puts "round $x $places: [round $x $places]"}
foreach {x places} {0.285 2 1.005 2 0.5 6 2.75 6 0.333 3} {puts "vfract $x $places: <[vfract $x $places]>"}
