# input_csv keeps an empty field as an empty element, so the columns stay in place; empty lines
# and the LF of CR LF make no field
set n [input_csv sales.csv fields]; puts $n; puts $fields
puts [llength $fields]; puts [lindex $fields 6]|[lindex $fields 7]
puts [input_csv sales.csv]
puts [input_csv rows.csv - -crlf]
input_csv rows.csv - -array rows; foreach k [lsort [array names rows]] {puts "$k: <$rows($k)> [llength $rows($k)]"}
