# building a text with string range, string index, string toupper and append
proc headline {text} {
    set out ""
    set initials ""
    foreach word $text {
        if {> [string length $out] 0} {
            append out " "
        }
        set first [string toupper [string index $word 0]]
        append out $first [string range $word 1 end]
        append initials $first
    }
    return "$initials: $out"
}

proc main {rounds} {
    set text {the quick brown fox jumps over the lazy dog while seven tired owls watch}
    set total 0
    for {set r 0} {< $r $rounds} {incr r} {
        set line [headline $text]
        incr total [string length $line]
    }
    puts "$total [string range $line 0 20]"
}
main @N@
