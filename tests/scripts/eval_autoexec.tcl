/bin/echo auto-ok; puts [/bin/false]
# A command word holding a control byte is never handed to the shell: it is not found, as with
# autoexec off, and a binary file given as a script stops at its first word.
set word [format %cecho 1]
puts [catch {$word hidden} r]
puts [string length $r]
set f [open bin.dat w]; puts -nonewline $f [format "%cELF%c%c; /bin/touch made" 127 2 1]; close $f
puts [catch {source bin.dat} r]
puts "made [file exists made]"
puts [catch {[format %cls 127]}]
