set x 5; puts a${x}b; puts $x$x; puts "[set q 7][]"; set p {v {1 2}}; set {*}$p; puts <$v>
