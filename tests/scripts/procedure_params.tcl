# Parameters found by their place in a new frame: whatever happens to them in the body, a read
# finds what a search by name would find.
proc gone {n} {set a $n; unset n; set b [catch {set c $n} m]; return "$a $b $m"}
puts [gone 1]; puts [gone 2]
proc back {n} {unset n; set n again; return $n}
puts [back 1]; puts [back 2]
proc plain_read {n} {unset n; return $n}
puts [catch {plain_read 3} m]; puts $m
proc linked {n} {unset n; upvar 1 other n; return $n}
set other outside; puts [linked 1]; puts [linked 2]
# one body text for two definitions whose parameters stand in other places
proc first {x y} {return "$x-$y"}
proc second {y x} {return "$x-$y"}
foreach i {1 2 3} {puts "[first a b] [second a b]"}
# upvar and global inside a recursion: every level reaches the one it names
set total 0
proc sum_down {n} {
  global total
  upvar 1 acc up
  set up $n
  if {< $n 1} {return 0}
  set total [+ $total $n]
  sum_down [- $n 1]
  return "$n:$acc"
}
proc start {} {set acc none; set r [sum_down 4]; return "$r $acc"}
puts [start]; puts $total
# a procedure redefined while it runs (called through an alias, which keeps the running record):
# the running body goes on, the name finds the new one, whose parameters stand elsewhere
proc morph {n} {
  if {== $n 2} {undef morph; proc morph {pad n} {return "new $n"}}
  if {< $n 1} {return "end"}
  return "old $n [via [- $n 1]] [morph x $n]"
}
alias via morph
puts [via 3]; puts [morph x 3]; puts [via 3]
# recursion past the frames a pool kept before, twice: each level sees its own parameter
proc deep {n} {if {< $n 1} {return 0}; return [+ $n [deep [- $n 1]]]}
puts [deep 600]; puts [deep 600]
