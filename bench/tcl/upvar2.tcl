# upvar two levels down: a helper's helper updates its caller's caller's variable
proc bump {varName amount} {
    upvar 2 $varName total
    incr total $amount
}

proc add_item {varName value} {
    bump $varName [expr {$value * 2}]
}

proc main {n} {
    set total 0
    for {set i 0} {$i < $n} {incr i} {
        add_item total $i
    }
    puts $total
}
main @N@
