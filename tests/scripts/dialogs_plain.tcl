# dialogs off a terminal: a prompt on standard output, the answer a line of standard input
puts [msgbox Hello - 4]
# an empty line takes the default button, here the second
puts [msgbox Again Title [+ 4 256]]
# a letter no button starts with asks again; type 6 reads C as Continue
puts [msgbox Pick - 6]
puts [msgbox "Line[chr 27]Esc" - 2]
puts <[msgbox {} - 4]><[msgbox x - 7]>
puts [inputbox]
puts [inputbox Name: Title dflt]
puts [inputbox Secret: Title -password]
set p [get_fileopen *.txt,*.log]
puts "[left $p 1] [right $p 6]"
set p [get_filesave - Save . - new.txt]
puts "[left $p 1] [right $p 6]"
set p [get_folder -title Where -initdir .]
puts [left $p 1]
# end of input: Cancel where there is one, 1 for OK alone, else 0; "" for the others, the
# default name for a save
puts [msgbox Hi - 1][msgbox Hi - 0][msgbox Hi - 4]
puts <[inputbox Name: T dflt]>
puts <[get_fileopen]>
puts <[get_filesave - - - - new.txt]>
try {inputbox -x} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {inputbox a -z 1} catch {set e $::errorMsg} -quiet; puts -nonewline $e
