option autoexec off
gets l - -length 2; puts $l; puts [gets]; gets line; puts $line; puts [eof stdin]; puts <[gets]>; puts stderr err; puts -nonewline stderr x
