# goto and goto_block: labels, jumps by command and by block, gosub returns
set n 0; goto_block {a {set n x$n} b {switch $n {xxx0 {} default {goto a}}}}; puts $n
goto_block {x {} gosub y z {} y {puts y}}
puts [catch {goto x} v]; puts $v
puts [catch {goto_block {gosub gosub}}]
puts [catch {goto_block {a}}]; puts [catch {goto_block {a b c}}]
puts [catch {goto_block {a {goto nowhere}}}]
puts [catch {goto_block {goto nowhere}}]
# labels substitute variables; `this` names the running block
set lab here; goto_block {$lab {puts $this} other {puts $this; break} last {puts never}}
goto_block {one {goto TWO} two {puts two}}
puts [catch {goto_block {a {error boom}}}]
# an empty label runs the same block again
set k 0; goto_block {a {set k x$k; if [switch $k {xx0 {K 0} default {K 1}}] {goto {}}}}; puts $k
goto_block {a {} gosub r b {puts b; break} r {puts r; return}}
set n 0; goto_block {a {incr n} b {if {< $n 3} {goto a}}}; puts $n
