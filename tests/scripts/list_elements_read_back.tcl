# Every command that writes list or dictionary text writes each element so that the splitters
# read it back as that element: braced when its braces pair up, else in double quotes.
set q [format %c 34]
foreach e [list "{a" "a\}" "\{" "\}\{" "${q}a" "a${q}b" "\{ \}\}"] {
  set l [list $e z]
  set r [list z $e]
  puts "-- <$e>"
  puts "list [llength $l] <[lindex $l 0]>"
  set t [lrange $l 0 end]
  puts "lrange [llength $t] <[lindex $t 0]>"
  set t [lreplace $l 1 1 y]
  puts "lreplace [llength $t] <[lindex $t 0]>"
  set t [lreverse $l]
  puts "lreverse [llength $t] <[lindex $t 1]>"
  set t [lsearch -all -inline $r *]
  puts "lsearch [llength $t] <[lindex $t 1]>"
  set t [lsort $r]
  puts "lsort [llength $t] <[lindex $t 0]> <[lindex $t 1]>"
  puts "join <[join $l]>"
  set d [dict create $e v k $e]
  puts "dict <[dict get $d $e]> <[dict get $d k]>"
}
# A word starting with a double quote stays one element.
puts [llength [list ${q}a b]]
