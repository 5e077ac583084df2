option autoexec off
puts [writefile out.txt abc 10]; puts [readfile out.txt v]; writefile out.txt def -append; puts [readfile out.txt]; puts [readfile data.bin v]; puts [readfile data.bin]; writefile copy.bin v -var; puts [readfile copy.bin w]; writefile l.txt {x\n\ny\n} -unescape; puts [readfile l.txt A -array]; puts $A(2); puts [readfile l.txt C -array -max 1]; puts [catch {readfile nosuch.txt}]
puts [catch {set C(1)}]
puts [readfile l.txt N -array -noblank]; puts $N(1)
puts [readfile data.bin x -max 2]; puts $x
puts [catch {writefile out.txt nosuch -var} r]<$r>
writefile e.txt {}; puts [readfile e.txt v]<$v>
readfile data.bin bin; echo bin -var -hex
