option autoexec off
option escape off
# The older sets: cd.. goes up whatever the words; messages end with a line feed alone.
set P [pwd]; mkdir sub; cd sub
puts [file name [pwd]]|[cd.. x y]|[string equal [pwd] $P]
puts [catch {diskstat 1}]|[catch {copyfile a x*}]
mkdir x.tmp; writefile 1.tmp 1; puts [unlink *.tmp]
