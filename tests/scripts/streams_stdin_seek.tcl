option autoexec off
puts [gets]; puts [tell stdin]; puts [rewind stdin]; puts [gets]; puts [tell stdin]; puts [gets]; puts [eof stdin]; puts <[gets]>; puts [eof stdin]
puts [rewind stdin]; puts [eof stdin]; puts [gets v - -length 3]<$v>; puts [tell stdin]
puts [catch {read stdin}][catch {close stdin}][catch {tell stdout}]
