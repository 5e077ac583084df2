# a recursive walk over a nested-list tree, summing its leaves
proc leafsum {node} {
    if {[llength $node] == 1} {
        return $node
    }
    set sum 0
    foreach child $node {
        incr sum [leafsum $child]
    }
    return $sum
}

proc main {rounds} {
    set tree {
        {{{{17 10} {96 38}} 17} {{34 {18 33 46}} {{86 47 56} {45 77} {89 58 71}}} {{{26 23 67} {59 34 78} {74 63}} {{17 10 56} {50 1 93}}}}
        {{64 {{94 53} {98 45 26} {67 92 85}}} {{{80 6} {46 75}} {25 88 {22 9}}} {{{83 12 68} 40} 39 {{5 1 41} {72 69 67}}}}
        {{{{65 92 21} {55 88 28} {46 99}} 37} {45 {{9 98} 1 {25 58 62}} {{68 56 18} 7 21}} {{{17 13 47} {6 45 69} {42 22}} {{88 20} 48}}}
    }
    set total 0
    for {set r 0} {$r < $rounds} {incr r} {
        incr total [leafsum $tree]
    }
    puts $total
}
main @N@
