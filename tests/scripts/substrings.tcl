# Picking and building texts in the manner of BASIC: len, index, lastchar, ., left, right, mids, makestr, tab, concat, unwrap, case, trunc
option autoexec off
puts [mids abcdef 2 3]
puts [mids abcdef 0 2]
puts [mids abc 0]
puts [left abc 5]
puts <[left abc 2 x]>
puts [right abc 2]
puts <[right abc -1]>
puts [index abc -4]
puts <[index abc 3]>
puts [lastchar abc]
puts [. abc]
puts [len abc]
puts [catch {mids {} 1}]
puts [catch {mids abc -2}]
puts [makestr 3 -]
puts <[makestr 0]>
puts <[makestr 2 --]>
puts <[tab 3]>
puts [concat " a " "b  "]
puts <[concat a "" b]>
puts [unwrap { {a b} }]
puts <[unwrap {{}}]>
puts [trunc 3.14159 2]
puts [trunc 3.75 0]
puts [catch {trunc abc 2}]
# BASIC-style picking reads -var forms from the variable
set t abcdef
puts [index t 2 -var][left t 2 -var][right t 2 -var][. t -var][mids t 2 2 -var]
puts <[left nosuch 2 -var]>[. nosuch -var]
# a result is never the previous command's
set r 5; puts <[concat " "]>
puts [tolower AbC][toupper aBc]
puts [trunc -2.5 5][trunc 12 3]
puts [catch {mids abc -2147483648 2147483647}]
puts [catch {makestr 2147483647}][catch {tab 2147483647}]
puts [string length [makestr 5 NUL]][len [makestr 3 xyz]]
makestr 3 NUL nul; puts <$nul>[string length nul -var]<[trim nul -var]>
makestr 4 * fresh; puts $fresh
