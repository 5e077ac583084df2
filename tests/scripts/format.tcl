# format: flags, widths, sizes, the first-character road and where formatting stops
puts [format {%5d|%-5d|%05d} 42 42 42]
puts [format %+d 5]
puts [format %llx -1]
puts [format %I64d 9000000000]
# 32-bit words saturate
puts [format %d 9000000000]
puts [format %lu -1]
puts [format a%cb 0]
puts [format %c 321]
puts <[format %*d -4 7]>
puts <[format %*d 6 7]>
puts <[format %.*f -2 1.5]>
puts [format %.2f 3.14159]
puts [format %e 1.5]
puts <[format %-4.2s|%4s abc xy]>
# missing arguments drop their specifiers; with none the format is its own argument
puts [format %s%s a]
puts [format {<%s>}]
puts [format %d]
puts [format {100%% sure}]
puts [format {50% off}]
puts [format {a%5%b} x]
puts [format {a\tb%s} {\q}]
# integers: flags, width and precision as the C library writes them
foreach spec {%05d %-5d| %-05d| %.3d %5.3d %05.3d %.0d %5.0d %x %X %o %u %08X %lld %lli %llu %llx} {
  puts "$spec [format $spec -42] [format $spec 0] [format $spec 255] [format $spec -2147483648]"
}
puts [format {%d %lld %-+3d| %*d %-*d|} 99999999999 -9223372036854775808 7 6 -42 -6 5]
# %n, %p and other conversions never reach the C library: the argument's first character
puts [format %n xyz]
puts [format %lls%ln%Lf%p a b c d]
puts [format %E x]
set n [printf {ab\n}]; puts $n
puts [printf {}]
try {format %99999999d 1} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {format %*.*f 2147483647 -2147483648 1} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {printf %.1000001f 1} catch {set e $::errorMsg} -quiet; puts -nonewline $e
# printf and puts share one stream: the order is kept
puts a
printf {b\n}
puts c
