# binary: bytes with zeros kept, recorded lengths and the subcommands' failures
puts [binary tohex AB]
puts [binary fromhex 4142 v]$v
puts [binary length v]
try {binary fromhex 414 w} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts [binary set b {A\x00B\\C}]
puts [binary length b]
puts [binary tohex b -var]
puts [binary set c abcdef -length 3]$c
puts [binary set h {\x4g\q!}]
puts [binary tohex h -var]
puts [binary base64 QQBC -decode d]
puts [binary tohex d -var]
puts [binary base64 b -var -encode e]$e
puts [binary base64 b -var]
puts <[binary base64 {} -encode e2]>
try {binary base64 !!!!! -decode d2} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts [binary length nosuchvar]
try {binary foo x} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts [is_set x]
try {binary set x} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {binary tohex nosuch -var} catch {set e $::errorMsg} -quiet; puts -nonewline $e
set plain {}
try {binary tohex plain -var} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts [binary update plain]
try {binary update nosuch} catch {set e $::errorMsg} -quiet; puts -nonewline $e
set ar(1) x
try {binary set ar abc} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {binary memcpy m 18446744073709551615 1} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts [is_set m]
try {binary readfile /dev/zero z} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {binary readfile nosuch.file z} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts [is_set z]
puts [binary length [format %2000d 5]]
# a target that cannot hold the text: the store's own failure, nothing written
try {binary base64 abc -encode ar} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts $ar(1)
try {binary fromhex 4142 ar} catch {set e $::errorMsg} -quiet; puts -nonewline $e
