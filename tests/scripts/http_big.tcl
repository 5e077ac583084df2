# A 100 MB body into a variable arrives whole.
set P [readfile port]
http 127.0.0.1:$P/big?100000000 - v
puts [string length $v]
# The header block "HTTP/1.1 200 OK", "Content-Length: 100000000" takes 46 bytes.
puts [expr {[md5 [string range $v 46 end]] eq [readfile body.md5]}]
