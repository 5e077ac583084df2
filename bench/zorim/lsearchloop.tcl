# lsearch in a loop: which words of a text stand in a list of stop words, and where
proc main {rounds} {
    set stop {a an and are as at be by for from has he in is it its of on that the to was were will with}
    set text {the quick brown fox jumps over the lazy dog and runs to the river bank where it is cold in the winter of the year}
    set total 0
    for {set r 0} {< $r $rounds} {incr r} {
        foreach w $text {
            set pos [lsearch -exact $stop $w]
            if {>= $pos 0} {
                incr total [+ $pos 1]
            }
        }
    }
    puts $total
}
main @N@
