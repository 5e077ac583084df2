# lindex, lsearch, lassign and split read their list up to what they need: each answer beside the
# one the full walk gives (an index word with a blank before it, -start 0)
option autoexec off
set lists [list {a b c d e f} "a {b c} d" "{x y} z" "a\tb c" "a b\tc d" "a{b} c" "{a}b c" "a \"b c\" d" "{a b" "a {} b" "  a  b  " "a\r\nb\nc" "one" "{one two}" "" "} a {b}"]
foreach l $lists {
    set row {}
    foreach i {0 1 2 5} {lappend row <[lindex $l $i]|[lindex $l " $i"]>}
    puts $row
}
set stop {a an and the to of}
foreach w {a the of x An} {
    puts "$w [lsearch -exact $stop $w] [lsearch -exact -start 0 $stop $w] [lsearch -exact -nocase $stop $w] [lsearch -exact -nocase -start 0 $stop $w]"
}
puts [lsearch -exact "a \"b c\" d" {b c}]
puts [lsearch -exact {} a]
puts [lsearch -exact "a {} b" {}]
puts [list [lassign {1 2 3 4 5} p q] $p $q]
puts [list [lassign {1 {2 3}} p q r] $p $q $r]
puts [list [lassign {a b {c d} {} e} p] $p]
foreach t {a,b,c ,a,, abc "x y,{z" "\$a,\[b\],c;d" a,,b} {
    puts "<[split $t ,]> <[split $t ,\;]>"
}
puts [catch {split {} ,} e]
