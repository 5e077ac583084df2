puts [1 + 2]
-3 a b
puts [subst {[1 2]}]
puts {*}{{a b}}
puts {*}"x y"
puts -nonewline {braced}
puts "\tq"
