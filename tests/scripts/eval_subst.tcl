puts <[subst {a[1 + 2]b}]>
puts <[subst {x$nosuch}]>
puts [subst -nocommands {[x]}]
