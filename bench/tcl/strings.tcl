set s {  Hello World Of Strings  }; set i 0; set sum 0
while {$i < @N@} {
  set t [string trim $s]
  set u [string toupper $t]
  set r [string reverse [string tolower $u]]
  incr sum [string length [string range $r 2 end]]
  incr sum [string equal [string index $r 3] i]
  incr i
}
puts $sum
