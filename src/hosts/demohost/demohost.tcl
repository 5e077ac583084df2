# demohost's page, first part: the plug-in, the helpers and the page's head and table heading.
# A missing plug-in or command ends the script with its report: no page word reaches the shell.
option autoexec off
option expression on
lib zorim_bignum

# The n-th Fibonacci number by iteration with the plug-in's `big +`.
proc big_fibonacci {n} {
  if {$n == 0} {
    return 0
  }
  set a 0
  set b 1
  for {set i 1} {$i < $n} {incr i} {
    set t [big + $a $b]
    set a $b
    set b $t
  }
  return $b
}

# A random bright colour: one component from 200..255, the other two from 0..100.
proc randcolor {} {
  set bright [rnd 0 2]
  set c {}
  for {set k 0} {$k < 3} {incr k} {
    if {$k == $bright} {
      lappend c [rnd 200 255]
    } else {
      lappend c [rnd 0 100]
    }
  }
  return [format "%02X%02X%02X" [lindex $c 0] [lindex $c 1] [lindex $c 2]]
}

# The text with & < > ' and double quotes written as HTML entities (SERVER_NAME may come from the
# client's Host header).
proc html_escape {text} {
  set text [string map {& &amp; < &lt; > &gt; \x27 &apos;} $text]
  return [join [split $text [chr 34]] {&quot;}]
}

set s ""
append s "Content-type: text/html\r\n\r\n"
append s "<html>\n<head>\n<title>Fibonacci numbers</title>\n</head>\n<body bgcolor=\"#FFFFFF\">\n"
append s "<h2>"
foreach ch [split "Fibonacci" ""] {
  append s "<font color=\"#[randcolor]\">$ch</font>"
}
append s " numbers</h2>\n"
append s "<em>The first 300 Fibonacci numbers, computed with the zorim_bignum plug-in</em>\n"
append s "<pre>\n"
set rule "+----+----------------------------------------------------------------+-----+\n"
append s $rule
append s [format "|%4s| %63.63s|%5s|\n" n "Fibonacci n" Len]
append s $rule
