# Stack variables.
stack create s 2
puts [catch {stack push s a b c} r]
puts $r
puts "[stack list s] | [stack listr s] | [stack count s] [stack size s] [stack is_empty s]"
puts "[stack item s 0] [stack item s 5] [stack item s 5 dflt] [stack item s 0 -end]"
puts "[stack peek s] [stack pop s] [stack pop s] [stack pop s]|"
proc err {script} {
  try {uplevel 1 $script} catch {set e $::errorMsg} -quiet
  puts -nonewline "$e"
}
err {stack COUNT s}
err {stack create s 3}
err {stack pop nostack}
puts [stack unset nostack -nocomplain]
set plain 1
err {stack pop plain}
stack create big 2147483647
puts [stack push big x y]
stack create f 10
stack push f 1 2 3
set seen {}
stack foreach f v {lappend seen $v; stack pop f}
puts "$seen [stack count f]"
stack push f 1 2 3
set seen {}
stack foreach f v {lappend seen $v} -r
puts $seen
puts [catch {stack foreach f v {break}}]
puts [catch {stack foreach f v {error boom}}]
stack foreach f v {stack unset f -nocomplain}
puts [catch {stack count f}]
puts [stack clear big]
puts [stack unset big]
# The store.
store add abc; store add x de
puts [store list]
store add def
puts "[store length] [store exists] [store exists x] [store exists y]"
puts [store peek]
puts [store get]
puts [catch {store get nothere}]
array set av {k 1}
store add z zz
puts [catch {store get z -var av}]
puts [store exists z]
store get z -var zv
puts "$zv [store exists z]"
err {store add a b c}
err {store Add a}
puts [store clear]
puts [store list]|
# append.
append ap a b
puts [append ap c -return]
set arr(j) 1
puts [catch {append arr(k) x}]
set arr(k) 1
append arr(k) 2 3
puts $arr(k)
proc up {} { upvar 1 ap lv; append lv d }
up
puts $ap
const cv 1
puts [catch {append cv x}]
puts $cv
err {append arr(k x}
