#define X 1
#ifdef X
puts yes
#else
puts no
#endif
#exec set q 0
#if {set q}
puts kept
#else
puts else-branch
#endif
puts [catch {set q} v -quiet]
#exec puts "scratch sees $tcl_version $argc"
#if {set true}
puts predefined
#endif
