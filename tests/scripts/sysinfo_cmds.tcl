# environment, account and process words, network queries, raw memory blocks
option autoexec off
puts [setenv ZQ {a b$c}]; puts [getenv ZQ]; puts [exec {test "$ZQ" = 'a b$c'}]
setenv ZQ {}; puts <[getenv ZQ]>; puts [exec {test -z "${ZQ+x}"}]; puts [setenv A=B 1][setenv {} 1]
# a long value is not cut
set s x; loop i 0 10 {set s $s$s}; setenv ZL $s; puts [exec {test ${#ZL} = 1024}]
setenv ME [pid]; puts [exec {test "$ME" = "$PPID"}]
setenv H [hostname]; puts [exec {test "$H" = "$(hostname)"}]
setenv U [username]; puts [exec {test "$U" = "$(id -un)"}]
setenv E [is_elevated][elevate]; puts [exec {test $E = $(test $(id -u) = 0 && echo 11 || echo 00)}]
puts [getsid root]; puts [catch {getsid no-such-account-zz}]
win_error clear; puts [get_win_error]
puts "[> [mem_used] 0] [> [mem_used -1] 0] [> [mem_used -ws] 0]"
puts [catch {sysfree nosuch}]; set sv 1; puts [catch {sysfree sv}]
# an adapter past the count fails with its number
rename hostname ip_address; puts [catch {ip_address 9999}]; rename ip_address hostname
# raw memory: every byte touched lies inside a live block
set a [malloc 10]; puts [memset $a A 10]; set b [malloc 10]; puts [memcpy $b $a 5 -t]; puts [free $a]
puts [catch {memcpy $b $b 12}]; puts [catch {free 0}]
set p [malloc 4]; free p; puts $p
set v abc; puts [memset v x 100]; puts $v; puts [memset v y 2]; puts $v
puts [catch {free $a}]; puts [catch {free [+ $b 1]}]; puts [catch {free v}]
puts [catch {memcpy $b 1 2}]; puts [catch {memcpy $b $b 9223372036854775807}]; puts [catch {memcpy $b $b 1 -t}]
puts [catch {malloc 9223372036854775807}]; puts [catch {malloc 0}]
puts [memcpy [+ $b 2] $b 3]; puts [memset [+ $b 10] x 1]; puts [catch {memset [+ $b 10] x 2}]
puts [catch {memset 0 x 1}]; puts [catch {memset $b x 0}]; puts [catch {memset $b x}]
puts [::free $b]
