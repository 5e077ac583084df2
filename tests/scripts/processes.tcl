# exec, @, spawn, sleep, after, vwait, doevents, pid, tid
option autoexec off
puts [exec exit 3]
puts [exec {kill -TERM $$}]
puts [@ exit 4]
puts [::exec exit 5]
# the interpreter ignores an interrupt while a shell line runs
puts [exec {kill -INT $PPID}]
puts [exec {test "$(ps -o ppid= -p $$ | tr -d ' ')" = "$PPID"}]
puts [catch {@}]
# spawn: escaped output, stderr on the same pipe, -echo, -nowait
puts [spawn out echo {$y} {[x]}]
puts -nonewline $out
puts -nonewline [spawn - sh -c {echo o; echo e >&2}]
puts [spawn v -ECHO echo hi]
spawn w -nowait sleep 1
puts <$w>
puts [catch {spawn out no-such-zz}]
set q \"
set v "a;b \$(touch p) ${q}q"
puts -nonewline [spawn - echo $v]
puts [exec {test -e p}]
puts [catch {spawn out -echo -nowait}]
puts [catch {spawn - {}}]
puts [spawn out echo -nowait]
# text past a NUL does not reach the script
puts <[spawn - sh -c {printf a; head -c 1 /dev/zero; printf b}]>
puts [string length [spawn - head -c 5000 /dev/zero]]
# the options are read at the second and third words only
puts [spawn - echo -echo]
# a child holds only the standard descriptors: no stream of ours, no pipe end
set f [open x w]
puts -nonewline [spawn - ls /proc/self/fd]
close $f
# waits
after 10 set s {a b}
puts $s
after 0 set e {}
puts <$e>
set nl [format %c 10]
after 0 set f "x${nl}y"
puts [string length $f]
puts [sleep -1]
puts [sleep 0]
set v 1
puts [vwait v]
puts [vwait w 50]
puts <[doevents 3 -sleep]>
puts [eq [::pid] [pid]][eq [::tid] [tid]]
puts [catch sleep]
