# Listings follow the table's walk; get braces empty values so pairs stay aligned.
set a(x) 1; set a(y) {p q}; set a(z) 3
puts [array names a]
puts [array get a]
puts [array get a -pair]
puts [array names a {[xy]}]
puts [array names a {?} -exact]
puts [array get a y*]
set n(a) 10; set n(b) 9; set n(c) 100
puts [array sort n]
puts [array sort n -numeric -reverse]
puts [array sort n -reverse -normal]
puts [array sort n -reverse]
puts "[array sort n sorted] $sorted"
puts "[array sort n -numeric -array t] [array get t]"
set w(a) a; set w(b) b; set w(c) c
puts [array list w]
array create g; set g(k) {}; set g(j) 1
puts [array get g]
array_set b [array get g]
puts [array get b]
puts "list: [array list g]|"
# Integer-keyed arrays.
array setint v {p q} {r} {s t}
puts [array_to_string v -join , -stop 2]
puts [array_to_string v -join ,]
puts [array_to_string v -stopstr r]
array setint v10 {p q} -base 10
puts [array get v10]
puts [array append v v10]
puts [array get v]
array blank bl 3 -start 5
puts [array get bl]
puts [string_to_array ab sb -chars -start 2]
puts [array get sb]
puts [string_to_array {l1
l2} sl]
puts [array get sl]
puts [array find v r]
puts [array item v 2]
puts [array item v 99 none]
puts "[array size v] [is_array v] [is_array nothere]"
puts "[array exists v] [array exists v(0)] [array exists v(99)] [array existence v]"
set s 1
puts "[array exists s] [array exists s(k)]"
# Errors: code and message.
proc err {script} {
  try {uplevel 1 $script} catch {set e $::errorMsg} -quiet
  puts -nonewline "$e"
}
array create e
err {array create e}
err {array create e0 0}
err {array_set q {x 1 y}}
err {array bogus v x}
err {array_to_string v -wrong}
err {string_to_array ab sb}
const c 1
err {set c(k) 2}
puts "c stays $c"
dict set dd k 1
err {array_set dd {x 1}}
puts [catch {set dd(x) 1}]
puts [dict get $dd k]
err {array setint s {a}}
puts [catch {array get nothere}]
puts [catch {array get emptyarr}]
# array unset: arrays, elements, links alone; other containers are no arrays.
array unset a(x)
puts [array names a]
puts [array unset a b]
puts "[is_array a] [is_array b]"
proc linked {} { upvar 1 v lv; array unset lv; return [is_array lv] }
puts "[linked] [is_array v]"
puts [catch {array unset dd}]
puts [dict get $dd k]
# A huge declared size holds only the buckets in use; a case-blind read takes the first match in
# listing order, the only one once the others are gone.
dim huge 2000000000
foreach k {Path PATH home} {set huge($k) $k}
puts "[array size huge] [lsort [array names huge]]"
puts "[array item huge path -nocase] [array item huge HOME -nocase] [array item huge Home]"
array unset huge(Path)
array unset huge(PATH)
puts "[array item huge path -nocase missing] [array item huge HOME -nocase]"
