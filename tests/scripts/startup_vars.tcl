option autoexec off
puts $tcl_version; puts $pi; puts $NAN; puts $qbf; puts $eof$true$false; puts $tcl_precision$tcl_threaded$tcl_cli$autoexec_ran$tcl_cgi; puts [catch {set pi 3}]; puts $pi
puts $win64
puts $env(zt)|$env(ZT)
puts "$argc [string equal $argv0 $argv(0)]"
