# Encodings: md5, base64, encrypt/decrypt and the UTF-16 commands
puts [md5 abc]
puts [md5 {}]
binary fromhex 610062 v
puts [md5 v -var]
set t abc
puts [md5 t -var]
try {md5 nosuch -var} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts [md5_file nosuch]
puts [base64 abc]
puts [base64 YWJj -decode]
puts <[base64 {}]>
puts [base64 [format %058d 0] -format 76]
puts [base64 t]
puts [encrypt hello {}]
puts [decrypt aGVsbG8= {}]
puts [encrypt {secret text} k3y]
puts [decrypt [encrypt {secret text} k3y] k3y]
set enc [encrypt t k3y -var]
puts [decrypt enc k3y -var]
puts <[decrypt !!!! k]>
try {encrypt nosuch k -var} catch {set e $::errorMsg} -quiet; puts -nonewline $e
# UTF-16: whole units of the stored bytes, the end counting as the zero unit
puts [wchar_length t]
binary set u {A\x00\xe9\x00\x00\x01}
puts [wchar_length u]
puts [binary tohex [wchar_to_string u]]
try {wchar_length nosuch} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {wchar_to_string nosuch} catch {set e $::errorMsg} -quiet; puts -nonewline $e
string to_wchar abc w
puts [wchar_length w]/[wchar_to_string w]
set src xy
string to_wchar src w2
puts [wchar_to_string w2]
try {string to_wchar {} w} catch {set e $::errorMsg} -quiet; puts -nonewline $e
# a first unit above 255 converts to nothing; no unit at all is a silent failure
binary set big {\x00\x01}
puts <[wchar_to_string big]>
binary set none {\x00\x00}
puts [catch {wchar_to_string none}]
