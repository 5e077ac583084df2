# A dictionary writer's result is the dictionary's whole text wherever it is read: by `puts`, by
# `set`, by `catch`, by a plug-in that finds it, after the procedure that made it returned, and
# after the same dictionary was written again.
lib zorim_resultplug
# The two results of one command: the first is read before the second write.
puts [list [dict lappend d k 1] [dict lappend d k 2]]
# Kept by set: the dictionary kind makes r a dictionary.
set r [dict lappend d j {x y}]
puts "$r | [dict size r] | [type r]"
# Read by a plug-in's handler as the result it finds (a bracket starts with an empty result).
catch {dict lappend d k 3; rp_found} found
puts $found
catch {dict unset d j; rp_found} found
puts $found
proc found_in_proc {} {dict lappend p k v; dict lappend p w {1 2}; rp_found}
puts [found_in_proc]
# The procedure's table goes when its frame does: the text was written before.
proc grow {} {
  dict lappend g a 1
  dict lappend g b {2 3}
}
puts [grow]
proc drain {} {
  foreach key {a b c d} {dict set t $key [string toupper $key]}
  foreach key {a c} {dict unset t $key}
  dict unset t d
}
puts [drain]
# The table written again by other commands before the result is read.
catch {dict lappend d k 4; dict lappend d k 5} got
puts $got
proc later {} {
  set n 0
  while {< $n 3} {dict lappend h n $n; incr n}
  dict lappend h n end
}
puts [later]
# Through an upvar link, the result read after the caller's table changed once more.
proc add {name key value} {upvar 1 $name dd; dict lappend dd $key $value}
set u [add d k 6]
dict set d k 0
puts "$u | [dict get $d k]"
# A condition script whose result is a dictionary text.
if {dict lappend e z 0} {puts held} else {puts "not held"}
puts [dict unset e z]|
