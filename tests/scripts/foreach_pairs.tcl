# foreach with several pairs: each pair needs ceil(values / names) passes; the longest sets the
# count whatever the order, and missing values read as empty
set x {}; foreach {a b} {1 2 3 4 5 6} c {p q r s} {append x "($a$b$c)"}; puts $x
set x {}; foreach c {p q r s} {a b} {1 2 3 4 5 6} {append x "($a$b$c)"}; puts $x
set x {}; foreach {a b c} {1 2 3} d {w x y z} {append x "($a$b$c$d)"}; puts $x
set x {}; foreach d {x} {a b c} {1 2 3 4 5 6 7} {append x "($a$b$c$d)"}; puts $x
set x {}; foreach {a b} {1 2 3} {append x "($a$b)"}; puts $x
set x {}; foreach {} {1 2} a {p q} {append x "($a)"}; puts $x
