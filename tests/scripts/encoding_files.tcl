# md5_file and binary readfile on real files: an empty file has the empty digest, and cannot be read
writefile zorim_md5_empty.tmp {}
writefile zorim_md5_abc.tmp abc
puts [md5_file zorim_md5_empty.tmp]
puts [md5_file zorim_md5_abc.tmp]
puts [binary readfile zorim_md5_abc.tmp r]
puts [binary length r]/$r
try {binary readfile zorim_md5_empty.tmp r2} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts [is_set r2]
