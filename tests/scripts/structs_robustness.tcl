# Addresses from scripts: every command that takes one refuses numbers that name no live object,
# or a span that leaves it, without reading or writing a byte.
option echo off
struct create s {a 4 b 4}
=> s.a abcd
set x hello
set block [strptr s]
set text [strptr x]
set record [addressof x]
struct create gone {f 4}
set freed [strptr gone]
struct unset gone
set numbers [list 0 -1 4096 18446744073709551615 [- $block 1] [+ $block 8] [- $text 1] [+ $text 6] $freed $record [+ $record 1]]
foreach n $numbers {
  set codes {}
  set probe $n
  foreach script {
    {ofaddress $n} {ofaddressb $n} {ofaddressb probe 1} {binary memcpy m $n 1} {dumpmem $n 1}
    {memcpy $block $n 1} {memcpy $n $block 1} {memset $n z 1} {struct copy s $n} {free $n}
  } {
    lappend codes [catch $script]
  }
  puts "$codes [-> s.a] $x"
}
# Spans that start inside an object and run past its end.
set probe [+ $block 6]
set spans {{ofaddressb probe 4} {binary memcpy m $block 9} {binary memcpy m $text 7} {memset $text z 6}}
lappend spans {memcpy $text $block 6} {dumpmem $block 9} {memset [+ $block 7] z 2} {ofaddressb s.b 8}
set codes {}
foreach script $spans {lappend codes [catch $script]}
puts $codes
puts "[binary memcpy m $block 8] [binary length m] [binary memcpy m $text 6] [binary length m] [-> s.a] $x"
# A struct copy from a span shorter than the struct is refused; from a record too.
puts "[catch {struct copy s $text}] [catch {struct copy s $record}] [-> s.a]"
# Sizes: refused before anything is allocated; a refused struct leaves nothing.
set codes {}
foreach fields {{a 2147483647 b 2147483647} {a -1} {a 99999999999} {a 2147483647}} {lappend codes [catch {struct create big $fields}]}
puts "$codes [catch {struct create big 2147483647 {a 2147483647 b 1}}] [is_set big] [is_set big.a]"
# A member whose text runs itself: the evaluator's nesting limit ends it.
struct create r {f 16}
=> r.f {=>> r.f}
puts [catch {=>> r.f}]
# Members are not arrays and stay with their struct.
puts [list [catch {array unset s.a}] [catch {unset s.a}] [is_set s.a] [catch {array unset s}] [is_set s]]
# A member reached through a link, a struct unset through one, a procedure's struct gone with it.
proc viaLink {} {upvar s t; => t.a wxyz; return [-> t.a]}
proc keep {} {struct create inner {a 4}; return [strptr inner.a]}
set inner [keep]
puts "[catch {viaLink}] [-> s.a] [catch {ofaddressb $inner}]"
# The text standing for an array is read, never written.
array create ar; set ar(1) x
puts "[catch {memset [strptr ar] Z 1}] [ofaddressb [strptr ar]] $ar(1)"
# A link to an element shows its copy of the element: read, never written.
array create ea; set ea(k) elem
proc viaElement {} {upvar ea(k) e; set n [strptr e]; return "[ofaddressb $n] [catch {memset $n Z 1}]"}
puts "[viaElement] $ea(k)"
