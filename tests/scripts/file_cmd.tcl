option autoexec off
option escape off
# Path texts: no disk access. bs is one backslash.
set bs [string index {\\} 0]
puts [file dirname /usr/bin/ls]|[file dirname {c:\d\f.txt}]|[file name a/b/c.txt]|[file extension .]|[file extension {a.b\c}]|[file pathcount a/b//c]|[file pathstrip c:/a/b/c 1]|[file pathstrip c:/a/b/c 1 -unix]|[file pathstrip /usr 5]|[file split foo.txt]|[file split {c:\d\f.txt}]|[file isroot /]|[file Volumes]
puts [file pathstrip /a/b x]|[file pathstrip /a/b -3]|[file isroot //]|[file isroot c:$bs]|[file isroot c$bs]|[file isroot a]|[file split {a b/c d.e f}]|[llength [file split {.bashrc}]]
# Word counts, unknown subcommands and rows that are no subcommand here.
puts [catch file]|[catch {file dirname} v -quiet]|[catch {file foo} v -quiet]|[catch {file exists a b} v -quiet]|[catch {file stat a.txt} v -quiet]
puts [catch {file foo bar}]|[catch {file copy a b}]
# What the system says about a path.
option autoexec on
ln -s a.txt lnk
ln -s nowhere dangling
option autoexec off
puts [file exists src/]|[file exists /]|[file exists *.txt]|[file exists nosuch]|[file type src]|[file type lnk]|[file type nosuch]|[file size a.txt]|[file attributes a.txt]|[file attributes *.txt]|[file executable /bin/sh]|[file executable a.txt]|[file executable nosuch]|[file isdirectory [file exepath]]
puts [file type dangling]|[file type src/]|[file type *.txt]|[file readable a.txt]|[file readable nosuch]|[file writeable a.txt]|[file attributes .hidden]|[file isfile src]|[file isfile a.txt]|[file mkdir newdir]|[file isdirectory newdir]
puts [file stat a.txt s]|$s(size)|<$s(drive)>|$s(nlink)|[file stat nosuch u]|[catch {set u} v -quiet]
puts [catch {file stat a.txt s}]
puts [file runtype /bin/sh -v]|[file runtype /bin/sh]|[catch {file runtype a.txt}]|[catch {file runtype nosuch}]
# Full paths: P is the working folder.
set P [pwd]
puts [string equal [file normalize src/../a.txt] $P/a.txt]|[string equal [file resolve {} n] $P/n]|[string equal [file resolve src/ -] $P/src]|[string equal [file resolve src - -addslash] $P/src/]|[string equal [file resolve src -unix] $P/src/-unix]|[file resolve / -]|[string equal [file normal_path a.txt] $P/a.txt]
# The plug-in command, here a procedure of the same name.
puts [catch {file crc x}]
proc file_crc {p} {return "c $p"}
puts [file crc x]
# Rows handed to other commands, the subcommand word in their messages.
puts [file md5 a.txt]
set h [open a.txt]; file seek $h 0 2; puts [file tell $h]|[file eof $h]|[file rewind $h]|[file gets $h]|[file close $h]
puts [catch {file delete *}]|[catch {file size nosuch}]|[file rename a.txt c.txt]|[file exists c.txt]|[file delete c.txt]|[file unlink nosuch]
