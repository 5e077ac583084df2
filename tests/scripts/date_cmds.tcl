# date commands: serials and texts both ways, the options, the C epoch and the calendar checks
puts [date 2022/02/14]
puts [date 44606]
puts [date 44606 -notime -separator -]
puts [date 44606 -list -longmonth]
# an empty separator means none: the text goes on after the year
puts [date 44606 -notime -separator ""]
puts [date 44606 -separator {}]
puts [date 0.5]
puts [date -1.25]
puts [date 44606.5 -format {Y-m-d H:i:s}]
puts [date {2022/02/14 10:30}]
puts [date 10:30]
puts [date 2022/02/14 10:30]
puts [date 2022/02/14 -ctime]
# before 1970 the seconds are negative
puts [date 1969/12/31 -ctime]
puts [date {1969/12/31 12:00} -ctime]
puts [is_date 2958466][is_date 2022/02/30][is_date 10:30][is_date {}][is_date 2022/02/14 10:30][is_date 2022/02/14 25:00]
puts [dateserial 1899 12 30]
puts [dateserial {2022 2 14 12}]
puts [dateserial 2022 - 14]
puts [iso_to_double 2022-02-14]
puts [double_to_ctime 44606.5]
puts [ctime_to_double 1644796800]
puts [is_leapyear 2000][is_leapyear 1900][is_leapyear 2024]
puts [day_of_week 14 2 2022]
puts [date_to_ctime 2022 feb 14]
puts [date_to_ctime 2022 2 14 10 30]
# the serial, not -ctime: the option is compared exactly
puts [== [now -CTIME] [now -ctime]]
# failures: the message, and the result where the command sets one
puts [catch {date 0.9999999} r]<$r>
try {date 0.9999999} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {date nothing} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {date 1e308} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {date 100000000000000000000000} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {date nan -format Y} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {date 3000000} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {date 2022/02/14 25:00} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {dateserial 2022 2 14 25} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {dateserial 0} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {dateserial 10000} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {iso_to_double 2022} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {day_of_week 1 13 2022} catch {set e $::errorMsg} -quiet; puts -nonewline $e
try {day_of_week 1 1 999} catch {set e $::errorMsg} -quiet; puts -nonewline $e
puts [day_of_week 2147483647 12 2022]
puts [catch {date_to_ctime 1969 12 31} r]<$r>
try {date_to_ctime 1969 12 31} catch {set e $::errorMsg} -quiet; puts -nonewline $e
