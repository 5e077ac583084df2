# A child interpreter weighs what building it costs, not only the bytes it leaves: a chain of
# children ends with the nesting message after a few hundred levels, not thousands.
set s {store add x; interp $s -var s}
catch {interp $s -var s}
set levels [store length]
puts [expr {$levels > 100 && $levels < 2000}]
