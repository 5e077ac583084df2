# clock, time, timer, ticks: the subcommands, time texts, the C epoch and timing a script
puts [time 12:30]
puts [time 0.75]
puts [time 44606 -ctime]
puts [clock scan 02/14/2022 10:30]
puts [clock scan Feb 14 2022]
puts [clock scan 14 Feb 2022]
puts [clock scan {Feb 14, 2022}]
puts [clock scan 14/Feb/2022]
puts [clock scan 2/14]
# two-digit years: 19yy from 50 on, 20yy below
puts [clock scan Feb 14 49]
puts [clock scan 02/14/69]
# before 1970 in the slash form gives 0
puts [clock scan 12/31/1969]
puts [clock format 0]
puts [clock format 0 -format %Y-%m-%dT%H:%M:%S]
puts [clock format 1646136000 -format {%D%o %N}]
puts [clock format 1644796800 -FORMAT {%dth is %o, %%D}]
puts <[clock format 9223372036854775807]>
# past 128 characters nothing, never leftovers
puts <[clock format 0 -format %Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y]>
puts [clock split 90061 d h m s]
puts "$d $h $m $s"
puts [clock split 90061 dd - mm ss]
puts "$dd $mm $ss"
puts [clock split 9223372036854775807 q w e r]
puts "$q $w $e $r"
puts [> [clock seconds] 1600000000][> [clock milliseconds] 1600000000000][>= [clock clicks] 0]
puts [> [ticks] 0][>= [timer] 0]
# a zone without daylight time has no daylight name
puts <[is_dst -daylightname]><[is_dst -standardname]>[is_dst -bias][is_dst -offset][is_dst]
set y 0
puts <[time {incr y} 0]>$y
puts [>= [time {incr y} 5 -quiet] 0]$y
# the first code other than 0 stops the count and is the command's code
puts [catch {time {incr y; error stop} 5 -quiet}]$y
# options follow the value: here "-ctime" is the script to time
set n 0
puts [catch {time -ctime 44606 -quiet}]
# failures
try {time 100 -ctime} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {time 25:00} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {time 0.9999999} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {clock scan 10:30} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {clock scan 1/2/3/4} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {clock scan 2/32/2022} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {clock scan 13/14/2022} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {clock scan Feb 14 1969} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {clock scan} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {clock format 1 2} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {clock format -5} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {clock tomorrow} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {clock split 90061 a b c -} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts "$a $b $c"
try {clock split 90061 a} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {clock split -1 z} catch {set e $::errorMsg} -quiet; puts -nonewline $e
