# Refused before anything is sent (no server runs: nothing could answer).
set ::errorMsg k
puts [catch {http ftp://x -nocomplain} m]<$m>$::errorMsg
puts [catch {http https://127.0.0.1:1/} m]$m
puts [catch {http gopher://x/} m]$m
puts [catch {http "127.0.0.1:1/e\r\nX: y"} m]$m
puts [catch {http "127.0.0.1/a b"} m]$m
puts [catch {http 127.0.0.1:70000/} m]$m
puts [catch {http 127.0.0.1:99999999999999/} m]$m
puts [catch {http 127.0.0.1/ 80x} m]$m
puts [catch {http h -u} m]$m
puts [catch {http :80/} m]$m
puts [catch {http 127.0.0.1:1/} m]$m
puts [catch {http 127.0.0.1/[string repeat a 100000] 1} m]$m
puts [catch {http}]
