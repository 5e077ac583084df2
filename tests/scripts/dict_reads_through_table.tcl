# Reads of a dictionary variable's text go to its table where that text is the table's own, on a
# loop's first pass and on later ones alike; any other text is read as written.
set i 0
while {< $i 4} {dict set d k$i [* 3 $i]; puts "[dict get $d k$i] [dict size $d] [dict get $d k0]"; incr i}
puts [dict get [set d] k2]
set e $d
dict set d k9 nine
puts [catch {dict get $e k9} m]
puts $m
puts [dict get $d k9]
puts [dict get $e k1]
unset d
puts [dict get $e k3]
set d [dict create a 1]
set i 0
while {< $i 3} {puts [catch {dict get $d b} m]/$m; dict set d b $i; puts [dict get $d b]; incr i}
proc grow {name k v} {upvar $name x; dict set x $k $v}
set i 0
while {< $i 3} {grow d c$i v$i; puts "[dict get $d c$i] [dict keys $d c*]"; incr i}
puts [catch {dict get {a 1 b} a} m]/$m
puts [dict get {a 1 a 2} a]
puts [dict set q {k k} {x y}]
puts [dict set q #h v]
puts [dict set q e {}]
puts [dict set q f a\$b]
puts [dict set q g 1 2]
puts [dict get $q {k k}]/[dict get $q #h]/[dict get $q e]/[dict get $q f]/[dict get $q g]
puts [dict size $q]
