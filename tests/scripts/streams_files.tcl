option autoexec off
set h [open t.txt w]; puts $h l1; puts $h l2 -nonewline; puts [close $h]; puts [readfile t.txt v]; set h [open t.txt]; puts h=$h; puts [gets $h]; puts [gets $h v]; puts $v; puts <[gets $h]>; puts [eof $h]; puts [rewind $h]; puts [read $h -line]; puts [tell $h]; puts [close $h]; puts [catch {puts $h x}]; puts [eof 0]; puts [catch {close 0}]
