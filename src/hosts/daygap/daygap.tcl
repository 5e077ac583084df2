# daygap: asks for two dates in a coloured box and shows the number of days between them.
# A missing command ends the script with its report: typed dates never reach the shell.
option autoexec off
option expression off
option echo off

const boxlen 52
const xpos 12
const ypos 6

# Shows s centred in the dialogue's box, white on backcolor.
proc message {s {backcolor blue}} {
  upvar xpos
  upvar ypos
  upvar boxlen
  box 10 5 $boxlen 10 white $backcolor -solid
  gotoxy [+ [- $xpos 2] [- [/ $boxlen 2] [/ [string length $s] 2]]] [+ $ypos 3]
  textcolor white $backcolor
  puts $s
  gotoxy 0 0
  textcolor
}

cls
box 10 5 $boxlen 10 white blue -solid
textcolor white blue
gotoxy $xpos [+ $ypos 1]
puts "Calculate the difference between two dates"
gotoxy $xpos [+ $ypos 3]
puts "Input dates in dd/mmm/yyy format"
gotoxy $xpos [+ $ypos 4]
puts -nonewline "First date:  "
set date_1 [input 11 -f white -b blue]
if {eq $date_1 ""} {
  message "* Cancelled *" red
  die
}

textcolor white blue
gotoxy $xpos [+ $ypos 5]
puts -nonewline "Second date: "
set date_2 [input 11 -f white -b blue]
if {eq $date_2 ""} {
  message "* Cancelled *" red
  die
}

set date_1 [string initcaps $date_1]
set date_2 [string initcaps $date_2]
if {any [eq $date_1 ""] [eq $date_2 ""]} {
  beep
  message "Invalid date value(s) supplied" red
  die
}

option echo off
try {
  set d1 [date $date_1]
} catch {
  beep
  message "Error in first date value, check format" red
  die
}
if {== $d1 0} {
  beep
  message "First date, $date_1 is not valid or in incorrect format" red
  die
}

try {
  set d2 [date $date_2]
} catch {
  beep
  message "Error in second date value, check format" red
  die
}

set diff [- $d2 $d1]
if {> $d1 $d2} {
  set diff [- $d1 $d2]
}
message "$diff day(s) between $date_1 and $date_2" darkgreen
gotoxy 0 0
textcolor
