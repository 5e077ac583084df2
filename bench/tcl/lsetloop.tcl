# lset in a loop: a histogram of pseudo-random numbers kept in a list
proc main {n} {
    set buckets 32
    set counts {}
    for {set b 0} {$b < $buckets} {incr b} {
        lappend counts 0
    }
    set x 12345
    for {set i 0} {$i < $n} {incr i} {
        set x [expr {($x * 1103515245 + 12345) % 2147483648}]
        set b [expr {($x / 65536) % $buckets}]
        lset counts $b [expr {[lindex $counts $b] + 1}]
    }
    set check 0
    for {set b 0} {$b < $buckets} {incr b} {
        incr check [expr {$b * [lindex $counts $b]}]
    }
    puts $check
}
main @N@
