# A procedure's frame waits beside it between calls with its parameters bound, and the next call
# gives them their new values in place: each case leaves the frame in a state the next call must
# not see.
# An error in the body, then calls again.
proc fails {a b} {if {eq $a x} {error "bad $b"}; return "$a $b [info locals]"}
puts [catch {fails x 1} m]; puts $m; puts [fails y 2]; puts [catch {fails x 3} m]; puts $m; puts [fails z 4]
# Defaults the body edits: every call starts from the definition's.
proc dflt {{a 5} {b {}}} {append a x; lappend b q; return "$a $b"}
puts [dflt]; puts [dflt]; puts [dflt 1]; puts [dflt]
# A callee's upvar into the frame: a parameter written, a new name made there.
proc setter {} {upvar 1 p q; set q changed; upvar 1 fresh f; set f new}
proc host {p} {setter; return "$p [lsort [info locals]]"}
puts [host a]; puts [host b]; puts [host c]
# A parameter unset, made an array, linked.
proc reshape {v how} {
  if {eq $how unset} {unset v; return [info exists v]}
  if {eq $how array} {unset v; set v(1) 2; return [array names v]}
  if {eq $how link} {unset v; global gl; upvar 0 gl v; set v L; return $v}
  return "$v [lsort [info locals]]"
}
set gl G
foreach how {plain unset plain array plain link plain} {puts "$how: [reshape val $how]"}
puts $gl
# Long and short values through the same record.
proc size {v} {return [string length $v]}
puts "[size [string repeat a 100]] [size b] [size [string repeat c 70]] [size {}] [size abc]"
# Recursion: each level its own frame, each level's values intact after the inner ones return.
proc descend {n acc} {if {> $n 0} {set r [descend [- $n 1] "$acc$n"]} else {set r {}}; return "$n:$acc $r"}
puts [descend 3 x]; puts [descend 2 y]; puts [descend 4 z]
# Defined again and renamed between calls: the new record binds its own parameters.
proc redo {a} {return "old $a [info locals]"}
puts [redo 1]; undef redo; proc redo {b c} {return "new $b $c [lsort [info locals]]"}; puts [redo 2 3]; puts [redo 4 5]
# Renamed: calls by the old name and by the new.
proc nm {x} {return "[info level 0] $x [info level]"}
puts [nm 1]; puts [nm 1]; rename nm nm2; puts [nm2 2]; puts [nm2 3]
# args and defaults together.
proc mix {a {b 2} args} {return "$a $b {$args} [info level]"}
puts [mix 1]; puts [mix 1 3 4 5]; puts [mix 6]
# A number kept beside the value: negative, zero, leading zero, too long.
proc num {n} {return [+ $n 1]}
puts "[num 5] [num -5] [num 0] [num 09] [num 5] [num 1234567890123456789] [num 5]"
