# mnemo: runs an assembler file through the zorim_asm plug-in's `asm` command and shows the result
# register. A missing plug-in ends the script with the loader's report: file text never reaches
# the shell.
option autoexec off
option expression off
set debug 0
textcolor cyan
lib zorim_asm -verbose -nocomplain
textcolor

set filename ""
# argv(1) and argv(2) exist only when the words were given: each test waits for its count.
if {> $argc 1} {
  if {ne $argv(1) "/na" -nocase} {
    set filename $argv(1)
    if {eq [file type $filename] ""} {
      append filename ".asm"
    }
    set s [escape [unescape [readfile $filename]]]
    textcolor
  }
}
if {> $argc 2} {
  if {eq $argv(2) "-debug" -nocase} {
    set debug $true
  }
}
if {$debug} {
  puts "Debug mode"
}

set s [readfile $filename]
newline
set start [timer]
if {$debug} {
  set r [asm $s "-debug"]
} else {
  set r [asm $s]
}
set end [timer]
newline
textcolor cyan
puts " Execution took [- $end $start] ms"
puts " OrbAsm result in reg:ax is r:'$r'"
newline
lib zorim_asm -unload
textcolor green
puts "* Done *"
textcolor
