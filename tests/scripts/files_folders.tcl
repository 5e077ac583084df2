option autoexec off
option escape off
set bs [string index {\\} 0]
# ren never replaces; movefile replaces only with -overwrite.
puts [ren a.txt b.txt]|[readfile a.txt]|[readfile b.txt]|[catch {movefile a.txt b.txt} v -quiet]|$v|[movefile a.txt b.txt -overwrite]|[readfile b.txt]|[file exists a.txt]
puts [catch {movefile nosuch z} v -quiet]|$v|[ren b.txt a.txt]|[ren / x]|[ren nosuch x]
# copyfile: folder to folder (made), kept without -y, replaced with it; a folder source copies nothing.
puts [copyfile src/ dst/]|[copyfile src/ dst/]|[copyfile src/ dst/ -y]|[copyfile src dst2]|[file exists dst2]|[readfile dst/b.txt]
puts [catch {copyfile a.txt x*}]
set P [pwd]
puts [catch {copyfile a.txt a.txt -y} v -quiet]|$v|[readfile a.txt]
writefile victim.txt keep
unlink dst/a.txt
option autoexec on
ln -s ../victim.txt dst/a.txt
ln -s nowhere dst/d.txt
option autoexec off
puts [copyfile src/a.txt dst/d.txt]|[file type dst/d.txt]|[copyfile src/a.txt dst/ -y]|[file type dst/a.txt]|[readfile dst/a.txt]|[readfile victim.txt]
# A failed copy is told and the rest still copied: the count is what was copied.
mkdir s2; writefile s2/1.txt one; writefile s2/2.txt two; mkdir t2; mkdir t2/1.txt
puts [catch {copyfile s2/ t2/ -y} v -quiet]|$v|[readfile t2/2.txt]|[is_dir t2/1.txt]
# unlink: files and links go, folders and link targets stay.
mkdir x.tmp; writefile 1.tmp 1; writefile 2.tmp 2; writefile 3.tmp 3
option autoexec on
ln -s victim.txt l.tmp
option autoexec off
puts [unlink *.tmp]|[readfile victim.txt]|[is_dir x.tmp]|[file exists 1.tmp]
puts [catch {unlink *}]|[catch {unlink sub/*.*}]|[unlink nosuch]|[unlink x.tmp -nocomplain]|[unlink / -nocomplain]
writefile v.tmp v; puts [unlink v.tmp -nocomplain]|[file exists v.tmp]
puts [catch {filesize nosuch} v]|$v|[filesize a.txt]|[mkdir d]|[mkdir d]|[md d2]|[mkdirs x/y/z]|[mkdirs x/y/z]|[mkdirs n/[string repeat x 300]]|[rmdir x]|[rmdir x/y/z]|[rmdir /]
# Folders: cd and the two spellings of the current folder.
set P [pwd]
puts [cd src]|[file name [pwd]]|[cd]|[cd ..]|[string equal [pwd] $P]|[cd nosuch]|[cd /]|[pwd]|[cd $P/src/]|[file name [getcwd]]|[cd $P]
set d {a$b}; set e {a\$b}
mkdir $d; cd $d; puts [string equal [getcwd] $P/$e]|[string equal [pwd] $P/$d]|[string equal [pwd -unix] $P/$d]|[string equal [getcwd -unix] $P/$d]; cd $P
mkdir g; cd g; rmdir [pwd]; puts [catch pwd v]|[catch getcwd v]; cd $P
# Tests and texts.
set p x/y; puts [is_dir nul]|[is_dir NUL]|[is_dir {{src}}]|[is_file src]|[is_file *.txt]|[is_file nosuch]|[addslash c:]|[addslash a/b]|[addslash c:${bs}d$bs]|[addslash p -var]|$p|[addslash {}]|[addslash q -var]|<$q>|[string equal [normal_path src/../a.txt] $P/a.txt]
# Temporary files: eight lower-case letters, made empty and for the owner only.
set t [mktemp txt .]
set n [file name $t]; puts [string length $n]|[file extension $n]|[is_lower [string range $n 0 7]]|[string equal [file dirname $t] $P]|[filesize $t]|[file exists $t]
puts [catch {mktemp tmp /nonexistent/x}]|[catch {mktemp a/b .}]
option autoexec on
ln -s a.txt lnk
option autoexec off
puts [string equal [link_to_path lnk] $P/a.txt]|[catch {link_to_path a.txt}]
# File systems: the word is a path; letters name no drive.
puts [disktype /dev/shm]|[disktype c:]|[disktype {}]|[diskfree c]|[expr {[diskfree /] > 0}]|[diskstat c -name]|[diskstat c]|[catch {diskstat 1}]
# A file the system will not let go: the failure is told with code 1 and the count so far.
puts [catch {unlink /proc/version} v]|$v|[catch {unlink /proc/versio? -nocomplain} v]|$v
# Read-only is the owner's write bit, whoever runs the test.
writefile ro.txt r
option autoexec on
chmod 444 ro.txt
option autoexec off
puts [file attributes ro.txt]
