# Each request's bytes are logged by the server; the response text is the header block as
# received, then the decoded body.
set P [readfile port]
puts <[http 127.0.0.1/e/a?x=1:2 $P v]>
puts $v
http 127.0.0.1:$P/e - v -u me -p pw
http 127.0.0.1:$P/e - v -u me
puts [http 127.0.0.1:$P/e -1]
http 127.0.0.1:$P/e - v -head
puts $v
puts [http 127.0.0.1:$P/chunked]
puts [catch {http 127.0.0.1:$P/404} m]$m
# A redirect is not followed: the 302 response is the text.
puts [catch {http 127.0.0.1:$P/r} m]$m
# A body cut short fails and leaves the variable as it was; a close-delimited body is whole.
set v keep
puts [catch {http 127.0.0.1:$P/short v} m]<$m>$v
puts [catch {http 127.0.0.1:$P/chunkcut v} m]<$m>$v
puts [catch {http 127.0.0.1:$P/close10} m]$m
# The text ends at the first NUL; nothing back is an error.
puts [catch {http 127.0.0.1:$P/nul} m]$m
puts [catch {http 127.0.0.1:$P/empty} m]<$m>
# Hostile headers and sizes end without harm.
foreach p {longheader noend hugechunk hugelength} {catch {http 127.0.0.1:$P/$p}}
# Stored as set stores: an array element, a link; a constant is refused.
http 127.0.0.1:$P/404 - a(k)
puts [string length $a(k)]
proc viaLink {} {upvar 1 target t; http 127.0.0.1:[readfile port]/404 - t}
viaLink
puts [string length $target]
const c 1
puts [catch {http 127.0.0.1:$P/404 - c} m]<$m>$c
puts ----
puts [string map [list $P P] [readfile requests.log]]
