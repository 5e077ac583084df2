# Child interpreters made within children count against the nesting budget by their weight: the
# chain ends with the nesting message long before the depth limit's 20,000 levels. Each level
# leaves one item in the store, which every interpreter of the process shares.
set s {store add x; interp $s -var s}
catch {interp $s -var s}
set levels [store length]
puts [expr {$levels > 100 && $levels < 10000}]
