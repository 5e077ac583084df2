# demohost's page, second part: the table rows, the reference rows, F(20000) and the footer.
set start [clock seconds]
for {set i 0} {$i < 300} {incr i} {
  set f [big fib $i]
  append s [format "|%4s| %63.63s|%5s|\n" $i $f [string length $f]]
}
set end [clock seconds]
append s $rule
append s [format "|%4s| %63.63s|%5s|\n" 216 619220451666590135228675387863297874269396512 45]
append s [format "|%4s| %63.63s|%5s|\n" 299 137347080577163115432025771710279131845700275212767467264610201 63]
append s $rule
append s "| See also <a href=\"https://oeis.org/A000045\">the Fibonacci sequence (OEIS A000045)</a>\n"
append s "</pre>\n"
append s "Calculations took [- $end $start] second(s)<p>\n"

set start [clock seconds]
set f [big fib 20000]
set end [clock seconds]
append s "<center>\n<h3>Fibonacci 20000</h3>\n<table border=\"1\"><tr><td><pre>\n"
append s [wrap $f 50]
append s "\n</pre></td></tr></table>\n"
append s "Took [- $end $start] second(s), [string length $f] digits\n</center>\n"

set host [html_escape [array item env SERVER_NAME localhost]]
append s "<hr>\n<small>Zorim Tcl $tcl_version ($tcl_date) on $host</small>\n"
append s "</body></html>\n"
puts $s -nonewline
flush stdout
