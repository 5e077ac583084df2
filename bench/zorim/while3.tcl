# a while loop whose condition has three parts
proc steps {x limit} {
    set count 0
    while {&& [!= $x 1] [&& [< $count $limit] [> $x 0]]} {
        if {== [% $x 2] 0} {
            set x [/ $x 2]
        } else {
            set x [+ [* 3 $x] 1]
        }
        incr count
    }
    return $count
}

proc main {n} {
    set total 0
    for {set i 1} {<= $i $n} {incr i} {
        incr total [steps $i 500]
    }
    puts $total
}
main @N@
