# help shows one topic (any case), its markup blocks, and stops at its own ..end.
help puts
help PUTS
help blocks
# Not-found messages are printed directly: ::errorMsg keeps its value.
set ::errorMsg k; help no such; puts $::errorMsg
# "/?" and "--help" reach help with the command's name.
puts [catch {urlencode a --HELP}]
# find: one row per topic, "see also" lines skipped, quotes around the keyword dropped.
find stream
find {"STREAM"}
find {}
find
puts [catch {find %s%n}]
