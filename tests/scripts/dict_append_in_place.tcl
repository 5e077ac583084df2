# `dict lappend` and `dict append` write onto a value where it stands: the text must read the same
# as when the value is written again whole.
proc grow {items} {
  foreach item $items {dict lappend d k $item}
  return [list $d [dict get $d k] [llength [dict get $d k]]]
}
# Items that need braces, quotes or pieces, between bare ones; an empty item; a first word '#'.
puts [grow {a {b c} d}]
puts [grow {#x y}]
puts [grow {a {} b}]
puts [grow [list a "\{" b {$x} {[y]} "q\"" {x\\} c]]
# Several items at once, bare and not.
dict lappend m k p q
dict lappend m k r {s t} u
puts "$m | [llength [dict get $m k]]"
# A key appended after it was unset starts again; the other keys stay.
dict lappend u a 1; dict lappend u a 2; dict lappend u b 3
dict unset u a
dict lappend u a 4
puts "$u | [dict get $u a]"
dict unset u a
dict append u a x
dict append u a y z
puts "$u | [dict get $u a]"
# Many appends: the value moves to larger room and keeps every item.
proc many {n} {
  set i 0
  while {< $i $n} {dict lappend d [% $i 3] w$i; dict append t s $i; incr i}
  list [llength [dict get $d 0]] [lindex [dict get $d 2] end] [string length [dict get $t s]]
}
puts [many 500]
# The result read after a further write stands for the table as it was written.
proc later {} {
  set a [dict lappend d k 1]
  dict lappend d k 2
  set b [dict lappend d k {3 4}]
  dict append d k 5
  list $a $b $d
}
puts [later]
# `dict append` onto a value set long before, onto an empty value, and its pair result.
dict set s k {a b}
puts [dict append s k " c"]
dict set s e {}
puts [dict append s e {x y}]
puts [dict append s n]
puts $s
# The pair result of keys and values that are not bare.
puts [dict append h {#h} x]
puts [dict append h {a b} {c d} "\{"]
puts [dict append h {} {}]
