# catch and error: every third call fails
proc check {value} {
    if {$value % 3 == 0} {
        error "value $value is a multiple of three"
    }
    return [expr {$value * 2}]
}

proc main {n} {
    set good 0
    set bad 0
    for {set i 0} {$i < $n} {incr i} {
        if {[catch {check $i} result]} {
            incr bad
        } else {
            incr good $result
        }
    }
    puts "$good $bad"
}
main @N@
