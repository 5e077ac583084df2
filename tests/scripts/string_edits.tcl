# In-place edits of string variables: overwrites, trims, replacechar, chomp; links and elements see them
option autoexec off
set v abcdef; puts [setl v XY]; puts $v
set v abcdef; setr v XY; puts $v
set v abcdef; setc v XY; puts $v
set v abcdef; puts [mid v XYZ 5]; puts $v
set v abcdef; puts [setr v 12345678]; puts $v
set v abcdef; puts [mid v {} 2]
set v abcdef; puts [catch {mid v XYZ 9}]
set e {}; puts [catch {setl e X}]
puts [trim {  a  }]
puts [trim xxaxx x]
set p prefix.rest; puts [trimprefix p prefix.]; puts $p
set q name.rest; puts [trimsuffix q .REST -nocase]; puts $q
set v a-b-c; puts [replacechar v - {}]; puts $v
set w abc; puts [replacechar w ab X -mask]; puts $w
set a(k) x-y; puts [replacechar a(k) - +]; puts $a(k)
puts [catch {replacechar a(zz) - +}]
set c {  one two}; puts [chomp c]; puts <$c>
set d {one two}; puts [chomp d 2 -leave]; puts $d
puts [catch {chomp nosuch}]
set a(1) x; catch {trimprefix a <}; puts $a(1)
# edits through links reach the variable and the array element they stand for
set g hello
upvar @0 g x
setl x J; replacechar x l L; trim x o -var
puts $x; puts $g
set b(1) abc
upvar @0 b(1) el
string toupper el -var; setr el Z
puts $b(1)
puts <[trimsuffix x {}]>
set v abcdef; puts [mid v XYZ 2 1]; puts $v
# the edge of every position and count word: nothing is read or written outside a value
set v abcdef
puts [catch {mid v XYZ 2147483647 2147483647}][setc v XY 2147483647]$v
set v abcdef; puts [chomp v 2147483647]<$v>
set v abcdef; puts [chomp v -1]<$v>
set v {  }; puts <[chomp v]><$v>
puts [catch {replacechar a( - +}][catch {replacechar a() - +}][catch {replacechar (x) - +}]
puts [catch {replacechar [string repeat ( 100000] - +}]
set v {a b}; puts [catch {setl v}]
puts [catch {setl nosuch X}][catch {trimprefix nosuch X}]
# edits inside procedures reach the caller's variables and elements through upvar
set g2 hello
proc up {} {upvar g2 x; setl x J; replacechar x l L; trim x o -var; return $x}
puts [up]; puts $g2
set a2(1) abc
proc el {} {upvar a2(1) e; string toupper e -var; setr e Z}
el; puts $a2(1)
# concat of nothing but blanks gives "", not the previous command's result
proc f {} {set x 5; concat " "}
puts <[f]>
proc m {} {set x 5; set v abc; mid v {} 2}
puts [m]
# constants are never edited: the ensemble says invalid, the edits give set's message, mid prints
const k abc
puts [catch {string toupper k -var}]
puts [catch {setl k X}]
puts [catch {mid k X 1}]
puts [catch {trim k -var}][catch {replacechar k a b}][catch {chomp k}]
puts $k[string length k -var][left k 2 -var]
# an element link whose array the caller unset: not found, nothing written
set a3(1) abc
proc gone {} {upvar a3(1) e; unset ::a3; puts [string toupper e -var]; puts [catch {setl e X}]}
gone
