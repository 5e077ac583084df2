# array exists / is_set with a key answer for the element; set of a dictionary result turns an
# existing scalar or array into the dictionary, a constant refuses it.
set a(1) x; set kb {k[2]}; set a($kb) y
puts "[array exists a(1)] [array is_set a(1)] [array exists a(2)] [array exists a] [array EXISTS a(1)]"
puts "[array exists a($kb)] [array exists {a(k[2])}] [array exists {a(k[3])}]"
array_set ic {Key v} -nocase
puts "[array exists ic(KEY)] [array is_set ic(key)] [array exists ic(other)]"
upvar 0 a la; puts "[array exists la(1)] [array exists la(3)]"
proc inner {} {upvar a pa; global ic; puts "[array exists pa(1)] [array is_set ic(kEy)]"}
inner
puts [catch {array exists e()} m]:$m
puts [catch {array is_set a()} m]:$m
# set of a dictionary result
set x 5; puts [catch {set x [dict create a 1 b 2]}]; puts "[dict get $x a] [dict get $x b] [dict size $x]"
array create ar 4; set ar(q) 1; puts [catch {set ar [dict create c 3]}]; puts "[dict get $ar c] [is_array ar]"
const k 7; puts [catch {set k [dict create a 1]}]; puts $k
set g old; proc link {} {global g; set g [dict create z 26]}; link; puts "[dict get $g z]"
