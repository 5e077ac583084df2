# string subcommands run again (planned, words handed over as they stand): literal words and
# variables keep their texts, and the -var forms, toarray and map see their variables' own values
option autoexec off
set i 0
while {< $i 2} {
  set v AbC
  set w {xx pad xx}
  puts [string reverse abc]|[string reverse $v]|$v
  puts [string toupper $v]|[string tolower $v]|$v|[string trim $w x]|<$w>
  puts [string trim w $w -var]|<$w>
  set w {xx pad xx}
  puts [string trim w x -var]|<$w>
  set u AbC
  puts [string tolower -var u]|$u
  puts [string toupper u -var]|$u
  puts [string equal u ABC -var]|[string equal $u ABC]
  puts [string mids u 2 -var]|[string mids $u 2]|[string left $u 2]|[string right u 1 -var]
  set m aBc
  puts [string map {B x} m]|$m
  puts [string toarray "l1
$v" arr$i]|[set arr${i}(0)]|[set arr${i}(1)]
  puts [string replace $v B -]|[string range $v 1 end]|[string index $v 1]|[string length $v]
  puts [string match A* $v]|[string slice "ab cd" 2]|[string repeat $v 2]
  puts [string TOUPPER $v]|[string Trim $w x]
  incr i
}
proc edit {} {
  upvar @1 e(x) el
  set k 0
  while {< $k 2} {
    set el {xHellox}
    puts [string trim el $el -var]|<$el>
    set el {xHellox}
    puts [string trim el x -var]|$el
    puts [string toupper el -var]|$el|[string length el -var]
    incr k
  }
}
set e(x) {}
edit
edit
puts $e(x)
