# `if` of more words than a command keeps on the stack, with a word made as it runs or all literal,
# run again and again (its quick answer declines such a command: the handler answers).
proc chosen {v} {
  set x body
  if {== $v 1} {set r a} elseif {== $v 2} {set r b} elseif {== $v 3} {set r c} elseif {== $v 4} {set r d} else "set r $x"
  set r
}
proc literal {v} {
  if {== $v 1} {return a} elseif {== $v 2} {return b} elseif {== $v 3} {return c} else {return d}
}
set out {}
foreach v {1 2 3 4 5 1 5 4} {lappend out [chosen $v] [literal $v]}
puts $out
