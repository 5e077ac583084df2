# @N@ rows of an operation and a number, each classified by a four-arm `switch`
proc classify {rows} {
  set a 0; set b 0; set c 0; set o 0
  foreach row $rows {
    switch [lindex $row 0] {
      add {incr a}
      sub {incr b [lindex $row 1]}
      mul {incr c}
      default {incr o}
    }
  }
  return "$a $b $c $o"
}
proc main {n} {
  set ops {add sub mul div}
  set rows {}; set i 0
  while {< $i $n} {lappend rows "[lindex $ops [% $i 4]] $i"; incr i}
  return [classify $rows]
}
puts [main @N@]
