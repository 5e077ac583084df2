# foreach over a list of words, each compared three ways with a pivot word
proc classify {words pivot} {
    set less 0
    set same 0
    set more 0
    foreach w $words {
        if {[string equal $w $pivot]} {
            incr same
        } elseif {[string compare $w $pivot] < 0} {
            incr less
        } else {
            incr more
        }
    }
    return [list $less $same $more]
}

proc main {rounds} {
    set words {the quick brown fox jumps over the lazy dog while seven tired owls watch from an old oak tree near the quiet river bank}
    set count [llength $words]
    set total 0
    for {set r 0} {$r < $rounds} {incr r} {
        set pivot [lindex $words [expr {$r % $count}]]
        lassign [classify $words $pivot] less same more
        incr total [expr {$less * 3 + $same * 5 + $more}]
    }
    puts $total
}
main @N@
