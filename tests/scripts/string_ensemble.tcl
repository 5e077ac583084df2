# The string ensemble: subcommand words in any case, checkpoints, the -var forms, toarray, replace, range
option autoexec off
puts [string TOUPPER abc]
puts [string length abc extra]
puts [string repeat xy 3]
puts <[string repeat x 0]>
puts [string range hello 1 end]
puts <[string range hello 1 end-1]>
puts <[string range hello 3 1]>
puts <[string range {} 0 end]>
puts [string index hello 1]
puts [string initcaps {hello wORLD-x1y}]
puts [string totitle {  aBC}]
puts [catch {string index hello 9}]
puts [catch {string range hello -1 2}]
puts [catch {string foo x y z}]
puts [catch {string foo x y}]
puts [catch {string range hello 1}]
puts [catch {string mids abcdef 9}]
set s {  x  }
puts <[string trim s -var]>
puts <$s>
puts [string trim s " " -var]
puts $s
set v AbC
puts [string tolower -var v]
puts $v
puts [string tolower AbC -var]
puts [string toupper nosuch -var]
puts [string replace a.b.c . -]
puts [string replace a.b.c . - -glob]
puts <[string replace abc abc {}]>
puts [string toarray "a
b" t]
puts $t(0)
puts $t(1)
puts [catch {string toarray x t}]
puts [catch {string toarray {} u} r]; puts <$r>
# the variable forms read and edit in place; other variables leave the word as the text
set n {}
puts [string length n -var]
puts [string isempty n -var]
set h hello
puts [string index h 4 -var]
puts [string equal h hello -var]
puts [string reverse h -var]; puts $h
set h hello
puts [string trimleft h h -var]; puts $h
puts [string trimright {xaxx} x]
puts <[string trimleft {  a} {}]>
puts [string is_alpha abc][string is_alpha a1][string is_alnum a1][string is_alnum a-][string is_alpha {}]
puts [string isempty {}][string isempty x]
puts [string repeat abc 3]
set a(1) x
puts [string toupper a -var]
puts [catch {string len abc x y}]
puts [catch {string slice abc 1}]
puts [string range abc 0 99999999999]
puts [catch {string repeat x 2147483647}]
set up hello
upvar @0 up link
puts [string totitle link -var]; puts $up
