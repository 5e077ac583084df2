option autoexec off
set a [malloc 10]
memset $a A 10
dumpmem $a 9
puts [catch {dumpmem $a 12}]
puts [catch {dumpmem 1 8}]
puts [catch {dumpmem $a -9223372036854775808}]
puts [catch {dumpmem $a}]
puts [catch {dumpmem 1 0}]
puts [catch {dumpmem}]
proc p {x} {set yy 2; walk; walk 1 -level 0; puts [catch {walk -level 9}]}
p 5
puts [vars -level 9 -list]<
puts [vars -level x -q]
set long [string repeat abcdefgh 8]
set abcdefghijklmnopqrstuvwxyz 1
vars abc* -wide
walk 1
