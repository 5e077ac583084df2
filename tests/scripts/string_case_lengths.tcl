# Case mapping, reversal and trims over texts of every length around the eight-byte blocks, with
# the bytes next to the letters; index words read directly and through the general reader; a
# subcommand word and its checkpoints met again in a loop
option autoexec off
set edges "@AZ\[`az\{0~"
set i 0
while {< $i 26} {
  set t [string range "$edges$edges${edges}Mixed Case Words" 0 $i]
  puts "$i <[string toupper $t]> <[string tolower $t]> <[string reverse $t]>"
  incr i
}
set v "Abc@Z\[`z\{Def"
puts [string toupper -var v]
puts [string tolower v -var]
puts [string reverse v -var]
puts $v
set high "\xc3\xa9T\xc3\x89x"
puts [string equal [string toupper $high] "\xc3\xa9T\xc3\x89X"]
puts [string equal [string tolower $high] "\xc3\xa9t\xc3\x89x"]
puts <[string trim {   }]>
puts <[string trim {xxabcxx} x]>
puts <[string trim {xyabcyx} xy]>
puts <[string trimleft {  a b  }]>
puts <[string trimright {  a b  }]>
puts <[string trimleft {..a..} .]>
puts <[string trimright {..a..} .]>
puts <[string trim "\t a \t"]>
foreach first {0 1 007 {2x} { 2} +2 -0 999999999 99999999999 {}} {
  foreach last {end END eNd end1 3 {3 } 0010 x {}} {
    puts "$first $last <[string range abcdefghijkl $first $last]> [catch {string range abc $first $last} m] <$m>"
  }
}
foreach pos {0 3 +1 { 1} 1x 011 -1 12 99999999999 x {}} {
  puts "$pos [catch {string index abcdefghijkl $pos} m] <$m>"
}
set i 0
while {< $i 3} {
  puts "[catch {string equal a} m] <$m> [catch {string Range abc 1 end} m] <$m> [catch {string EQUAL a a} m] <$m>"
  puts "[catch {string replace a b} m] <$m> [catch {string nosuch a b c} m] <$m> [string TrimRight {a  }]|"
  puts "[catch {string trimrightx a} m] <$m> [string length [string range abcdef 2 end]]"
  incr i
}
