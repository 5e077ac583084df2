option autoexec off
writefile f.csv {a,b c,"x,y"\n b ,c\n} -unescape; puts [input_csv f.csv]; puts [input_csv f.csv v]; puts $v; input_csv f.csv - -array A; puts $A(0); puts $A(1); writefile g.csv {p{q}r,t\tu} -unescape; puts <[input_csv g.csv]>
input_csv f.csv - -array R -r; puts $R({a {b c} x,y})
puts [input_csv f.csv - -max 2]
puts <[input_csv nosuch.csv]>
writefile u.csv "a{b, c}d"; puts <[input_csv u.csv]>
