option autoexec off
puts -nonewline stdout abc; puts stdout abc -nonewline; puts ""; puts stdout abc xyz; puts {a\tb|C:\\x|\q}; set r [echo abc -hex]; puts $r; puts stdin x; puts sfoo ok; puts -NoNewLine z; puts ""; puts [catch {puts a b c d}]; puts [catch {puts Stdout x}]
echo {a\tb}
puts -nonewline
puts [echo é -hex -nonewline]
puts [catch {echo nosuch -var}]
set v hello; echo v -var
puts {{abc}}
