# copyfile onto the very file it copies: kept and not counted without -y (no message, code 0),
# refused with -y; its data is never lost either way.
option autoexec off
writefile a.txt alpha; writefile b.txt beta; mkdir d; writefile d/c.txt gamma
puts [catch {copyfile a.txt a.txt} v]|$v|[readfile a.txt]
puts [catch {copyfile a.txt ./a.txt} v]|$v|[readfile a.txt]
puts [catch {copyfile ./a.txt [pwd]/a.txt} v]|$v|[readfile a.txt]
# a wildcard source that takes in the target: every match finds the target there, so all are kept
puts [catch {copyfile *.txt a.txt} v]|$v|[readfile a.txt]|[readfile b.txt]
# a folder into itself, and one file into its own folder
puts [catch {copyfile d/ d/} v]|$v|[readfile d/c.txt]
puts [catch {copyfile d/c.txt d/} v]|$v|[readfile d/c.txt]
# a hard link and a symbolic link name the same file
option autoexec on
ln a.txt h.txt
ln -s a.txt s.txt
option autoexec off
puts [catch {copyfile a.txt h.txt} v]|$v|[readfile h.txt]|[catch {copyfile a.txt s.txt} v]|$v|[readfile a.txt]
# with -y the copy onto itself fails, and the data stays
puts [catch {copyfile a.txt a.txt -y} v -quiet]|$v|[readfile a.txt]
puts [catch {copyfile d/ d/ -y} v -quiet]|$v|[readfile d/c.txt]
puts [catch {copyfile a.txt h.txt -y} v -quiet]|$v|[readfile h.txt]|[catch {copyfile a.txt s.txt -y} v -quiet]|$v|[readfile a.txt]
