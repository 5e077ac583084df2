option autoexec off
puts [catch {option colour on} r]; puts -nonewline $r
catch {option %s%n%x}
