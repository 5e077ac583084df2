# Structs, members and addresses: layouts, member reads and writes, and the address commands,
# which take back only numbers naming live objects and stay inside them.
proc msg {script} {
  set e ""
  try {uplevel 1 $script} catch {set e $::errorMsg} -quiet
  puts -nonewline $e
}
struct create pt {x 4 y 4}
puts "[struct size pt] <[struct elements pt -size]> [struct elements pt] [struct elements pt -VALUE]"
puts [expr {[-> pt.x] eq "" && [=> pt.y {}] - [=> pt.x {}] == 4}]
=> pt.x abc
puts "[-> pt.x] $pt.x ${pt.x} [set pt.x] [struct item pt.x] [struct set pt.x]"
=> pt.x abcdef
puts "[-> pt.x] [=> pt.y wxyz]"
puts [-> pt.y]
=> pt.y abcd 2
puts "[-> pt.y] [struct set pt.y xyz 1] [-> pt.y] [is_pointer pt.x] [is_pointer pt]"
# Layouts: lines, brace groups, one line; a declared size; the short form.
struct create lines {
  x 4
  y 2
}
struct create groups {{x 4} {y 2}}
puts "[struct elements lines -size][struct elements groups -size][struct size lines]"
puts [string equal [expr {[lindex [struct elements lines -value] 1] - [lindex [struct elements lines -value] 0]}] 4]
struct create big 16 {x 4}
struct big2 32 {a 1 b 1}
puts "[struct size big] [struct size big2] [struct elements big2]"
# Creation failures: nothing is left behind.
msg {struct create r 4 {x 4 y 4}}
msg {struct create bad {x}}
msg {struct create bad {x 0}}
msg {struct create bad {"x 4"}}
msg {struct create pt {z 4}}
msg {struct create huge {a 2147483647 b 2147483647}}
set q.y 1
msg {struct create q {x 4 y 4}}
puts "[is_set q] [is_set q.x] [is_set r] [is_set bad] [is_set huge]"
msg {struct create dup {x 4 x 4}}
puts "[is_set dup] [is_set dup.x]"
# Member command failures.
msg {=> ptx abc}
msg {=> pt.x abc 0}
msg {=> nosuch.x abc}
set plain 1
msg {=> plain.x abc}
msg {=> pt.zz abc}
msg {-> ptx}
msg {-> nosuch.x}
msg {-> pt.zz}
# setb and ofaddressb: widths, members bounded by their size.
struct create s {a 2 b 2 c 8}
puts "[setb s.a 0x1234] [ofaddressb s.a 2] [ofaddressb s.b 2] [catch {ofaddressb s.a 4}]"
puts "[setb s.b -2] [ofaddressb s.b 2] [ofaddressb s.b 1]"
puts "[setb s.c 0x0102030405060708] [ofaddressb s.c 8] [setb s.c 0x0102030405060708 8] [ofaddressb s.c 8] [ofaddressb s.c 1]"
struct clear s.c
puts [setb s.c hi -value]
puts "[-> s.c] [struct setb s.a 0b1 1] [ofaddressb s.a 2]"
msg {setb plain 5}
const k 1
msg {setb k 5}
msg {setb np 5}
puts "[is_pointer np] [setb np xyz]"
# Addresses of records and value texts.
set x hello
set h [addressof x]
set p [strptr x]
puts "[ofaddress $h] [ofaddressb $p] [expr {[addressofb x] == $p}] [expr {[addressof x] == $h}]"
puts "[ofaddress pt.x] [expr {[strptr pt] == [lindex [struct elements pt -value] 0]}]"
set pp $p
puts "[ofaddressb pp 1] [ofaddressb pp 2] [ofaddress $h -string]"
# A value text written in place: the variable, its links and its length follow; the number stays.
set tx abcdefghij
proc viewer {} {upvar tx t; return $t}
set tp [strptr tx]
puts "[memset $tp Z 3] $tx [viewer] [expr {[strptr tx] == $tp}] [ofaddressb $tp]"
set tv $tp
msg {struct clear tv}
memset $tp x 1
puts "$tx [string length $tx] [viewer]"
msg {memset $tp Z 11}
const ct abc
msg {memset [strptr ct] Z 1}
set x other
msg {ofaddressb $p}
unset x
msg {ofaddress $h}
msg {ofaddress 123456789}
msg {ofaddress 0}
msg {ofaddressb 0}
msg {ofaddressb -5}
msg {addressof k}
msg {strptr k}
msg {addressof nosuch}
msg {strptr nosuch}
msg {ofaddress pt}
msg {ofaddressb pt}
msg {ofaddressb k}
# A link's record gives what it stands for, wherever it is read, and goes with its frame.
set g global
array create ga; set ga(k) elem
proc readIn {h} {set l other; return [ofaddress $h]}
proc links {} {upvar g l; upvar ga(k) e; set ::hl [addressof l]; return "[readIn $::hl] [ofaddress [addressof e]]"}
puts [links]
msg {ofaddress $hl}
set y keep
set v [addressof y]
msg {struct clear v}
puts $y
# sizeof, new, copy, clear, unset.
puts "[sizeof char] [sizeof BYTE] [sizeof short] [sizeof float] [sizeof double] [sizeof int64] [sizeof long]"
new pt pt2
puts "[struct elements pt2] [struct size pt2] [-> pt2.x]"
msg {new pt pt2}
puts "[catch {new nosuch pt3}] [catch {new plain pt3}] [is_set pt3]"
set src abcdefgh
puts "[struct copy pt2 [strptr src]] [-> pt2.x] [-> pt2.y]"
msg {struct copy pt2 [addressof src]}
msg {struct copy nosuch [strptr src]}
struct clear pt2.x
puts "<[-> pt2.x]> [-> pt2.y]"
struct clear pt2
puts "<[-> pt2.y]>"
msg {struct clear nosuch}
msg {struct size nosuch}
msg {struct elements plain}
set member [=> pt2.x m]
set block [strptr pt2]
struct unset pt2
puts "[is_set pt2] [is_set pt2.x]"
msg {ofaddressb $member}
msg {ofaddressb $block}
msg {struct unset pt2}
puts [struct unset pt2 -nocomplain]
const cs 1
msg {struct unset cs}
# =>> runs the member's text with each further word as one word.
struct create cmd {f 16}
=> cmd.f puts
=>> cmd.f "x} ; evil {"
=>> cmd.f {a b}
puts "[catch {=>> pt2.x}] [catch {=>> nosuch.f}]"
=> cmd.f {}
puts <[=>> cmd.f]>
# dump shows the block and a row per member.
dump pt
struct dump s
# Structs live in their frame; swap refuses structs and members.
proc local {} {struct create l {a 4}; => l.a in; return [-> l.a]}
puts "[local] [is_set l]"
set z 1
puts "[catch {swap z pt}] [catch {swap pt.x z}] $z"
