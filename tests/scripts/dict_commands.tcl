# Dictionary texts and dictionary variables.
set d [dict create a 1 b {x y}]
puts $d
puts "[dict get $d b] [dict size $d] [dict exists d q b] [dict exists d q]"
puts [dict merge {a 1} {c 3 b 2}]
puts [dict get {a {b 1}} a b]
puts [dict item {Ab 1 aB 2} ab none -nocase]
puts [dict item {Ab 1 aB 2} a* none -glob -nocase]
puts [dict item {Ab 1} zz none]
puts [dict keys {Ab 1 aB 2} ab]
puts [dict values {Ab 1 aB 2 c 3} a*]
puts [dict remove {a 1 b 2 c 3} b]
puts [dict replace {a 1 b 2} b 5 c {p q}]
puts [dict size {a 1 b 2}]
# Nested keys: new paths are built, existing ones replaced in place.
dict set n k1 k2 k3 v
puts $n
dict set m a x 1; dict set m a x 5; dict set m a y 2
puts "[dict get $m a x] [dict get $m a y] $m"
puts [dict set q a y {p q}]
puts [dict get $q a y]
dict lappend l k a {b c}; dict lappend l k d
puts $l
puts [dict append ap k x {y z}]
puts [dict unset m a]
dict set cl k v
puts "[dict clear cl -nocomplain] [dict size cl]"
# Loops: break ends with 0, errors and return come through, no pairs gives 1.
puts [catch {dict for {k v} {a 1 b 2} {break}}]
puts [catch {dict for {k v} {} {}}]
puts [catch {dict for {k v} {a 1} {error boom}}]
set cnt 0
dict for {k v} {a 1 b 2 c 3} {incr cnt; continue}
puts $cnt
proc early {} { dict for {k v} {a 1 b 2} {return "got $k"}; return none }
puts [early]
puts [dict map {k v} {a 1 b 2} {set k x$k; set v}]
puts [dict map {k v} {a 1 b 2 c 3} {if {$v == 2} {continue}; set v}]
dict set dw a 1; dict set dw b 2
dict with dw {puts "$a $b"}
dict with dw -unset {puts [expr {$a + $b}]}
puts [catch {set a}]
set arr(k) 1
puts [catch {dict for {arr v} {a 1} {}}]
# Messages.
proc err {script} {
  try {uplevel 1 $script} catch {set e $::errorMsg} -quiet
  puts -nonewline "$e"
}
err {dict get {a {b 1}} a c}
err {dict create a}
err {dict size {a 1 b}}
err {dict keys {a 1 b}}
err {dict merge {a 1} {b}}
err {dict remove {a 1} z}
err {dict nothing x}
set plain 1
err {dict set plain k v}
err {dict unset nodict k}
err {dict walk nodict}
err {dict for {k} {a 1} {}}
err {dict map {k} {a 1} {}}
err {dict with nodict {}}
