option autoexec off
puts [catch {file crc nine.txt} m]; puts $m
puts [lib zorim_crc]; puts [lib zorim_bignum]; puts [lib zorim_asm]
puts [file_crc nine.txt]; puts [file crc nine.txt]; puts [catch {file_crc .} m]; puts $m; puts [catch {file_crc /dev/zero} m]; puts $m
puts [catch {file_crc nosuch} m]; puts $m
puts [big + 99999999999999999999 1]; puts [big fib 100]; puts [big fib 0]; puts [big + -5 3]
foreach {a b} {{1 2} 3 {} 1 +1 2 x 1} {puts [catch {big + $a $b} m]; puts $m}
foreach n {99999999999999999999 -1 10000001} {puts [catch {big fib $n} m]; puts $m}
puts [catch {big times 1 2} m]; puts $m
puts [asm {mov cx, 10
top: add ax, cx
loop top}]
puts [catch {asm {frob ax}} m]; puts $m
puts [asm {mov ax, 2} -DEBUG]
puts [asm "mov ax, 0x7fffffffffffffff[format %c 13]
inc ax ; wraps"]
puts [asm {mov ax, -9223372036854775808
mov bx, -1
div ax, bx}]
puts [asm {mov ax, 7
mov bx, -2
div ax, bx}]
puts [asm {MOV AX, 3
Cmp ax, 5
jl Small
mov ax, 100
halt
small: mul ax, ax}]
foreach prog [list "div ax, 0" "mov ax, bx, cx" "mov 5, ax" "jmp nowhere" "l: jmp l" "mov ax, 1x"] {puts [catch {asm $prog} m]; puts $m}
puts [catch {asm {a:
a:}} m]; puts $m
