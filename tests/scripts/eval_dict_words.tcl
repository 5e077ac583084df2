# Several dictionary words in one command, run again and again from one planned body: each word
# keeps its own dictionary's text, whatever the words around it read.
proc f {} {
  set r {}
  for {set i 0} {< $i 3} {incr i} {
    set a [dict create k $i x {a b}]
    set c [dict create j $i y {c d}]
    lappend r $a $c
    lappend r [list $a ${c} "$a|$c"]
    dict lappend a x $i
    dict unset c j
    lappend r $a $c
  }
  return $r
}
foreach e [f] { puts $e }
