# is_command, commands, procs, functions, defined and info
option autoexec off
puts "[is_command puts][is_command nosuch] [commands MEM*] [functions s*]"
puts "[defined sin -funct][defined error -funct][defined puts -proc][defined puts -command][defined nosuch] <[procs]>"
proc p {a {b 7}} {set m 1; info vars}; puts [p 1]
puts "[info default p b v] $v [info default p a w] <$w> [info args p] [info procs p*] [procs p*] [defined p -proc]"
puts [info body p]
proc q args {info level 0}; puts [q 1 {2 3}]
proc r {} {info level 5}; puts [catch r]
# names are sorted without regard to case and quoted as list elements
proc s {} {set {a b} 1; set c 2; set B 3; info vars}; puts [s]
proc t {} {info procname}; puts "[t] <[info procname]>"
puts [catch {info args nosuch}]; puts [catch {info body puts}]
set x 1; puts [catch {info argcount x}]
set a(1) x; set a(/f) y; puts [info argcount a]
puts [catch {info foo}]; puts [catch {info foo bar}]; puts [catch {info args}]
puts "[eq [info lib] {\lib}] [info TCLVERSION] [info patchlevel] [info is_dll] [info level] [info frame]"
puts "[info exists x] [info exists nosuch] [info exists a(1)]"
puts "[catch {info level -9223372036854775808}] [catch {info level 2}]"
set gx1 1; const gx2 2; puts "[info globals gx*] [info globals gx* -const] [info globals GX* -nocase]"
set g [info guid]; puts "[string length $g] [string index $g 8][string index $g 14][string index $g 23] [eq $g [string toupper $g]]"
puts [ne [info guid] [info guid]]
puts "[> [info memtotal] 0] [> [info memavailvirtual] 0] [info memnothing] [< [info mempercentfree] 100.01]"
setenv W [info winver -vernum -truever]; puts [exec {test "$W" = "$(uname -r | cut -d. -f1-2)"}]
puts [eq [info hostname] [hostname]]
puts [catch {info ip_address 9999}]
puts "[info primary_wins 0]<[info disks]>"
