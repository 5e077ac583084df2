# info scriptpath after source and load; adapter numbers at the top of the 32-bit range
option autoexec off
mkdir sub
writefile sub/s.tcl {puts [string equal [info scriptpath] [pwd]/sub]}
source sub/s.tcl
puts [string equal [info scriptpath] [pwd]/sub]|[string equal [info script] [pwd]/sub/s.tcl]
load sub/s.tcl -quiet
puts [string equal [info scriptpath] [pwd]/sub]
puts [catch {info mac_address 2147483647}]
puts [catch {info fmac_address 2147483646}]
puts [catch {info ip_address -2147483648}]
