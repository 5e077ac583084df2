# split, lassign, lsearch and foreach over lists whose text changes between calls, with elements
# that hold braces, quotes, backslashes, empty fields and numbers. The same in every run mode.
option autoexec off
proc show {args} { puts [join $args |] }
proc fields {} {
    set out {}
    foreach row [list a,b,c 1,,3 ,x x, {#a,b} "a b,c" "{x},y" {a\b,c} {a$b,[c]} {a;b,c} plain "" 12,-7,007] {
        if {[catch {split $row ,} parts]} { set parts <error> }
        lappend out <$parts>
    }
    show {*}$out
    show [split a.b:c .:] [split ..a .] [split abc {}] [split "a b" { }]
}
fields
proc assign {} {
    # More names than values, fewer names than values, numbers kept and read back as numbers.
    lassign {1 2} a b c
    show $a $b $c
    show [lassign {x y z w} p q] $p $q
    lassign [split 7,35,item,north ,] n m word dir
    show [* $n $m] $word $dir
    lassign {{a b} "c d" e\ f {}} u v w x
    show $u $v $w <$x>
    # A name whose variable holds the list being split.
    set l {10 20 30}
    lassign $l l k
    show $l $k
    # Array elements, links and a name beyond the first words.
    set arr(z) 0
    lassign {1 2 3 4 5 6} arr(a) arr(b) s1 s2 s3 s4
    show $arr(a) $arr(b) $s1 $s2 $s3 $s4
    upvar 0 s4 link
    lassign {8 9 10 11 12} s1 s2 s3 link
    show $s4 $link
    # Values of every length, written again and again into the same names.
    foreach row {a,bb,ccc aaaaaaaaaaaaaaaaaaaa,b,c 1,2,3 -1,-22,333} {
        lassign [split $row ,] f1 f2 f3
        show $f1 $f2 $f3 [string length $f1$f2$f3]
    }
}
assign
proc search {} {
    set stop {a an and the of to in}
    foreach w {the x a in of an and zz} { lappend pos [lsearch -exact $stop $w] }
    show {*}$pos
    # The list written between searches: the next search sees the new text.
    lappend stop zz
    show [lsearch -exact $stop zz] [lsearch -exact $stop zz]
    set stop {q r s}
    show [lsearch -exact $stop zz] [lsearch -exact $stop s] [lsearch -exact $stop s]
    lset stop 1 zz
    show [lsearch -exact $stop zz] [lsearch -exact $stop r]
    set odd {{a b} "c" d\ e {} x}
    show [lsearch -exact $odd {a b}] [lsearch -exact $odd {}] [lsearch -exact $odd x] [lsearch -exact $odd x]
    show [lsearch -exact -nocase {A B C} b] [lsearch -exact -nocase {A B C} b]
    show [lsearch -not -exact {a a b a} a] [lsearch -not -exact {a a b a} a] [lsearch -exact -all {a b a} a]
    show [lsearch -exact $stop s] [lsearch $stop r*] [lsearch $stop z*]
}
search
proc over_lists {} {
    # The list changed inside the body: the loop goes on over the text it was given.
    set l {1 2 3}
    set sum 0
    foreach x $l { lappend l [+ $x 10]; incr sum $x }
    show $sum $l
    foreach x {a {b c} "d e" {} f\ g 7 -3} { lappend seen <$x> }
    show {*}$seen
    # The loop variable written with texts of every length, then read as numbers.
    set total 0
    set chars 0
    foreach x {5 abcdefghijklmnopq 12 x 123456789012 -4 007 1234567890123456789 x} {
        incr chars [string length $x]
        if {[catch {incr total $x}]} { incr total 1000 }
    }
    show $total $chars $x
    foreach {a b} {1 2 3} { show $a <$b> }
    foreach a {1 2} b {x y z} { show $a $b }
    unset x
    foreach x {p q} { set y $x }
    show $x $y
}
over_lists
