option autoexec off
option escape off
option autoexec on
ln -s a.txt lnk
touch -d @1000000000 a.txt
option autoexec off
# Flat listings: lines, a list, an array; the kinds; paths; long entries in UTC.
puts [ls *.txt]|[ls *.txt -list]|[ls *.txt -array a]|$a(0)|$a(1)|[catch {ls *.txt -array a} v]|$v
puts [ls *.txt -list v]|$v
puts [string equal [ls -la] [ls]]|[ls * -ad]|[ls src -path]|[ls . -r -list]
puts [ls a.txt -la]|[ls a.txt -la -list]|[ls A.TXT]|[ls *.TXT -lc]|[ls * -af -list]|[ls src/ -list]|[ls nosuch]|[ls src -array e]|$e(1)
puts [ls src -r -all -list]|[ls *.txt -r -list]|[ls . -r -ad -list]
# Recursive paths are the native full paths.
set P [pwd]
puts [string equal [ls src -r -path -list] "$P/src/a.txt $P/src/b.txt"]
# glob: the pattern's folder is the prefix, case only with -nocase.
puts [glob *.txt]|[glob src/*.txt]|[glob -type d *]|[glob -type f src/*]|[glob -nocase *.TXT]|<[glob *.TXT]>|[glob -directory src *.txt]|[glob src/*.x]
