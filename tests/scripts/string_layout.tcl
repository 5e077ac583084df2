# Texts as a whole: map, filter, extract, content, slice, wrap, match, cmp, sc and <=>
option autoexec off
puts [map {a 1 ab 2} abc]
puts [map {ab 2 a 1} abc]
puts [map {aa a} aaaa]
puts [map -NOCASE {A x} aA]
puts [map {xyz Q} axyzbxyzxy]
set v a.b
puts [map {. -} v]
puts $v
set x a.b
upvar @0 x y
map {. -} y
puts $x
puts [catch {map {a} x}]
puts [catch {map {a b {} c} x}]
puts [string map {. -} v]
puts [filter a1b2c3 0123456789]
puts [filter a1b2c3 0123456789 -exclude]
puts [filter ABC abc -nocase]
puts <[filter ABC abc -NOCASE]>
set f x1y2
puts [filter f 0123456789 -var]
puts [catch {filter nosuch 0123456789 -var}]
puts [extract 123abc 0123456789]
puts [extract abc 0123456789 none]
puts [extract 12345 0123456789 -offset 3]
puts <[extract 12345 0123456789 -offset 99]>
puts <[extract abc 123 -offset]>
puts [content f(a(b)c)d ( )]
puts [content x<y>z < >]
puts [content abc ( )]
puts [content a() ( )]
puts [content abc {} {}]
puts [content ( ( )]
set p {(C:\new)}
puts [string length [content - ( ) -var p]]
puts [<=> $p {(C:\new)}]
puts [content a ( ) -var]
puts <[slice abcdef 2 4]>
puts <[slice [unescape {abcdef\nghijkl}] 2 4]>
puts <[slice {a    b} 2 4]>
puts <[slice {ab cdefg} 4]>
puts [slice abc]
puts [catch {slice abcdef 4 2}]
puts [string slice abcdef 2 4]
puts [wrap abcdefgh 3]
puts [wrap {aaa bbb ccc} 5 -wordwrap]
puts [wrap abcdefgh 4 / -INDENT 2]
puts [catch {wrap x 5 -indent 5}]
puts <[wrap {} 5]>
puts [wrap abc 5 -indent]
puts [string length [wrap [unescape {ab\ncd ef}] 4 -wordwrap -crlf]]
puts [string length [wrap [unescape {ab\ncd ef}] 4 -wordwrap]]
puts [match a*c abc]
puts [match A* abc]
puts [match -NOCASE A* abc]
puts [string match -nocase A* abc]
puts [catch {match abc}]
puts [cmp abc ab]
puts [cmp hello ell 2]
puts [cmp hello llo 4]
puts [cmp hello hello 9]
puts [cmp abc ABC -nocase]
set v hello
puts [cmp v ell 2]
puts [catch {cmp hello xyz 0} r]
puts $r
puts [catch {cmp hello ll 3 -5}]
puts [cmp hello loxyz 4]
puts [cmp hello x 99999999999]
puts [sc abc abd]
puts [sc abc abc]
puts [sc ab abc]
puts [sc ABC abc -nocase]
puts [sc abc abd -verbose]
puts [sc abc abc -verbose]
puts [sc ab abc -verbose]
puts [sc abc ab -verbose]
puts [sc abcdef abXdef -verbose -expand]
puts [<=> a b]
puts [<=> b a]
puts [<=> {} {}]
puts [<=> [range 200-200] z]
