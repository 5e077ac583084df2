option autoexec off
option escape off
# Links and deep trees: the walk never follows a link and needs no deep call stack.
mkdir t; writefile t/f.txt f
set p t; for {set i 0} {< $i 1000} {incr i} {set p $p/d}
puts [mkdirs $p]|[string length $p]
writefile $p/deep.txt x
option autoexec on
ln -s . t/loop
ln -s .. t/up
mkfifo fifo
truncate -s 5G big
option autoexec off
set all [ls t -r -list]
puts [llength $all]|[lrange $all 0 3]|[lindex $all end]
puts [llength [ls t -r -af -list]]|[string equal [lindex [ls t -r -af -path -list] end] [pwd]/$p/deep.txt]
# A FIFO is never opened blocking: refused by copyfile and runtype, the rest still copied.
mkdir fs; writefile fs/a.txt a
option autoexec on
mkfifo fs/p
option autoexec off
puts [catch {copyfile fs/ fd/} v -quiet]|$v|[readfile fd/a.txt]|[file exists fd/p]|[catch {file runtype fifo}]
# Program headers, whole, cut short or pointing past the end.
puts [file runtype pe64.exe -v]|[file runtype pe32.exe -v]|[file runtype pe_cut.exe -v]|[file runtype mz_far.exe]|[file runtype mz2.exe -v]|[catch {file runtype elf4}]|[file runtype elf32 -v]|[file runtype elf32]
# 64-bit sizes.
puts [filesize big]|[file stat big s]|$s(size)|[lindex [ls big -la -list] 0 2]|[file size big]
# Long words.
set long [string repeat / 5000]
puts <[file pathstrip $long 2147483647]>|<[file pathstrip a/b/c 2147483647]>|[file pathcount $long]|[file isroot $long]|[llength [file split [string repeat x 5000]]]|<[ls [string repeat x 5000]]>|[cd [string repeat y 5000]]|[mkdir [string repeat z 5000]]|[file exists [string repeat z 5000]]
# Take the deep tree down again, one level at a time (the harness's clean-up recurses).
unlink $p/deep.txt; for {set i 0} {< $i 1000} {incr i} {rmdir $p; set p [file dirname $p]}; puts [is_dir t/d]
