# A name nested in brace groups: up to the nesting limit the innermost name is found, past it
# the limit is reported (the groups are read in place; vars_test counts what is held).
set x 5
set o [format %c 123]
set c [format %c 125]
set d [format %c 36]
foreach n {3 150} {
  set t "$d[string repeat $o $n]x[string repeat $c $n]"
  puts "[string length $t] [catch {subst $t} r] $r"
}
set t "$d[string repeat $o 250]x[string repeat $c 250]"
puts [catch {subst $t} r]
set t "$d[string repeat $d$o 150]x[string repeat $c 150]"
puts "[catch {subst $t} r] [string length $r]"
