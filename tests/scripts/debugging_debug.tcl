option autoexec off
puts [debug on]; puts [debug off -quiet]; debug print {a\tb}; debug print
