# split of CSV rows, the fields taken with lassign
proc main {rounds} {
    set rows {}
    for {set i 0} {< $i 40} {incr i} {
        lappend rows "item$i,[% $i 7],[+ [* $i 3] 1],north"
    }
    set total 0
    for {set r 0} {< $r $rounds} {incr r} {
        foreach row $rows {
            lassign [split $row ,] name group qty region
            incr total [* $group $qty]
        }
    }
    puts $total
}
main @N@
