# if, on, switch, pipe and K
if 0 {puts a} elseif 0 {puts b} else {puts c}
if 1 {puts yes}; if 0.0 {puts no}; if 0 {puts no} elseif 2 {puts elseif}
puts [catch {if 0 b x d}]
puts [catch {if 0 b elseif 0}]
puts [catch {if 0 b elseif 0 b elseif 0}]
puts [catch {if 0 b c}]
on 2 {puts a} {puts b} {puts c}; on 9 {puts a} -default {puts d}; on 0 {puts zero} {puts b}
puts [catch {on 5 {puts a}}]
on 1 {puts $this} ; puts [catch {on 1 -default}]; puts [catch {on 2147483647 a}]
on 2 {puts a} -default {puts skipped} {puts after}
switch x {a {puts a} x {puts 1}}
switch 5 {5.0 {puts real}}
switch -glob abc {a* {puts glob}}
switch a {a - b {puts ab}}
switch 0.0 {abc {puts bad} default {puts ok}}
set x [break]; switch a {a {puts A}}
set v k; switch k {$v {puts var}}
switch -x -glob {puts g} -x {puts X}
switch -nocase ABC {abc {puts nocase}}
switch 007 {7 {puts integer}}
switch "a b" {"a b"x {puts no} {a b} {puts braced}}
puts [switch v {v {}}]
catch {switch x {default {} x {}}}
puts [catch {switch x {a b}}]; puts [catch {switch x {a b c}}]; puts [catch {switch -glob x}]
puts [catch {switch x a b c}]
puts [switch y {a {} default {K d}}]
proc t3 {} {K {a b}; pipe K}; puts [t3]
puts [K one two]
if {== 1 1} {puts y}
proc t {} {set x 5; pipe + 1, * 2}; puts [t]
