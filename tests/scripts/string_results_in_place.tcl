# String results written where the last result lay, in loops and nested brackets: texts of every
# length around a short result block, a result made from the result itself, a failed subcommand
# between two results
option autoexec off
set long "0123456789abcdefghijKLMNOPQRSTUVWXYZ!@#$%^&*()-=+_0123456789"
set k 30
while {< $k 52} {
  set t [string range $long 0 $k]
  set u [string toupper [string reverse [string tolower $t]]]
  puts "$k [string length $t] [string length $u] <[string index $u 0]> <[string trim " $u "]>"
  incr k
}
set i 0
while {< $i 3} {
  puts "[catch {string index abc 9} m] <$m> [string reverse [string range $long $i end]]"
  puts [string equal [string toupper [string tolower $long]] [string toupper $long]]|[string trimleft [string trimright "  [string range $long 0 $i]  "]]|
  incr i
}
