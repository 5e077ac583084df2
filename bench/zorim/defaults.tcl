# a procedure with two default arguments, called in a loop
proc scale {value {factor 3} {offset 1}} {
    return [+ [* $value $factor] $offset]
}

proc main {n} {
    set total 0
    for {set i 0} {< $i $n} {incr i} {
        incr total [scale $i]
        incr total [scale $i 5]
    }
    puts $total
}
main @N@
