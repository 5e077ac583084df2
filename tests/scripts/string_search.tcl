# Finding and cutting text: stripto, strto, positions, charcount, the splitters, range, randomstr
option autoexec off
puts [stripto = key=value]
puts [stripto = key=value -remove]
puts [stripto : abc]
puts [stripto x aXbxc -NOCASE -remove]
puts [stripto x aXbxc -remove]
puts [striptor / a/b/c]
puts [striptor / a/b/c -remove]
puts [striptor a abc -remove]
set a(1) x
puts [catch {stripto = a -var}]
puts [catch {stripto = nosuch -var}]
set kv k=v
puts [stripto = kv -var -remove]
puts [strto key=value =]
puts [strto key=value = -right]
puts <[strto =value =]>
puts <[strto abc xyz]>
puts [strto abc {}]
puts [strtor a.b.c .]
puts [strtor a.b.c . -left]
puts [instr abcabc b]
puts [instr abcabc b 3]
puts [instr abcabc b 3 1]
puts [instr abc B -nocase]
puts [instr abc B -NOCASE]
puts [instr abc b 9]
puts [strchr hello l]
puts [strstr hello lo]
puts [rinstr abcabc bc]
puts [strstrr abcabc bc]
set t hello
set s lo
puts [strstr t s -var]
puts [strstr hello]
puts [charcount banana a]
puts [charcount BANANA a -nocase]
puts [charcount {a\\b} {\\}]
puts [chartok "a,,b;c" ",;" t1]
puts $t1(0)$t1(1)$t1(2)
puts [chartok ,x,y , u]
set w(5) keep
puts [chartok a,b , w]
puts $w(5)
puts [strtok a--b--c -- s1]
puts [strtok aXbxc x s2 -nocase]
puts [strsplit a,b,,c ,]
puts <[strsplit {x y,z} ,]>
set d [unescape {a\{\}\" b}]
puts [strsplit $d]
puts <[strsplit {a b}]>
puts [catch {strsplit {} ,}]
strsplit a,b , sv
puts $sv
puts [range a-e]
puts [range e-a]
puts [range 65-67 -separator ,]
puts [range a-c x-z]
puts <[range abc]>
puts [sc [range 00-2 65-66] [range 01-2 65-66]]
puts [charcount [randomstr 8 3] 0123456789]
puts <[randomstr 0]>
puts [charcount [randomstr 100 99] 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ]
puts [randomstr 8 5 -var rv]
puts [catch {randomstr 8 5 -var rv}]
puts [randomstr 8 5 -var rv -nocomplain]
puts [string length [randomstr 3 -var]]
puts [<=> [escape {a$b[c]}] {a\$b\[c\]}]
puts [unescape {a\qb}]
puts [catch {escape a b}]
