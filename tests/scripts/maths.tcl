# Maths, statistics and random numbers
puts [ceil 1.2]/[ceil -1.2]/[ceil 1e300]
puts [round 2.5]/[round -2.5]/[round 1.23456 2]/[round 2.345 2]/[round 7.5 -3]
puts [fpart 3.25 2]/[fpart 3.05]/[fpart -1.5 0]
puts [fraction -2.5]/[integral -2.5]
puts [fmod 7 3]/[fmod -7 3]
try {fmod 7 0} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts [vfract 0.5]/[vfract 0.5 -float]/[vfract 0.333 3]/[vfract 2.75]/[vfract -0.25]
puts [vfract 0.3333333]/<[vfract 4]>/<[vfract]>
puts [precision 1.2300]/[precision 10]/[precision .5]/[precision {3.14  }]
puts [atof 2.5]/[atof 0x10]/[ftoa 1.5]
puts [fib 93]/[fib 1]/[fib -5]
try {fib 94} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts [max -5 0 -3]/[min 3 0 5]/[min 7]
puts [all 1 2 3]/[all 1 0 3]/[any 0 0]/[any 0 5]
puts [inrange 109 100]/[inrange 111 100]/[inrange 111 100 20]/[inrange -95 -100]/[inrange 1 2147483647 1e300]
puts [mean 1 2 3 4]
puts [median 4 1 3 2]/[median 5]
puts [mode a b a b]/[mode x {} {} y y]
try {mode a b c} catch {set e $::errorMsg} -quiet; puts -nonewline $e
srand 5
puts [min [rnd -2147483648 2147483647] -1]
puts [rnd 7 -7]/[rnd 3 3]
puts [rndseq 5 5]/[rndseq 5 5]
puts [true]/[false]/[bool]/[bool yes]/[bool 2]/[true 0]/[false TRUE]/[sbool 3]/[sbool 0]
# results sized to the text: places clamped to 340, the largest reals printed whole
puts [binary length [round 1.5 100000]]/[binary length [atof 1e308]]/[binary length [atof -1e308]]
