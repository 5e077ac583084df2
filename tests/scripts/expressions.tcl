puts [expr {2+3*4*5-6}]
puts [expr {1+2<3*4}]
puts [expr -2**2]
puts [expr {5 -}]
puts [expr {[+ 1 2]*3}]
puts [expr {max(1)}]
set x 16
puts [expr {x}]
puts [expr {$x}]
puts [expr {$x+1}]
puts [expr {x+1}]
puts [expr {sqrt($x)}]
puts [expr {$x ? 2 : 3}]
puts [calc 1 + 2 * 3]
puts [calc 2,3]
puts [arity SIN]
puts [funct max 1 2]
set z 0; puts [catch {calc {1/$z}}]
puts "[expr 1<2*3] [expr {3 > 2 > 1}] [expr 10-2-3] [expr 8/2/2] [expr 2**3**2] [expr 1+2*3] [expr 1<<2+1]"
puts "[expr {1 || 0 && 0}] [expr 1==1&&2==2] [expr - 5] [expr 2 * -3] [expr 1 - -1] [expr -(2+3)]"
puts "[expr !0] [expr !0+1] [expr ~0] [expr (1+2)*(3+4)] [expr 1/2] [expr abc] [expr {{abc}}] [expr 1 2]"
puts "[expr fib(10)] [expr round(2.567,2)] [expr {1 ? 2 : 3}] [expr {0 ? 2 : 3}] [expr {0.5 ? 2 : 3}]"
puts [catch {expr sqrt(-1)}]
puts [catch {expr pow(2,1001)}]
puts "[arity sin] [arity pow] [arity rand] [arity nosuch] [funct sqrt 16] [funct fib 10] [catch {funct nosuch}]"
puts "[calc 10 - 2 - 3] [calc]"
try {expr 1+++2} catch {set e $::errorMsg} -quiet; puts -nonewline $e
# brackets run once, in order, and their results are values
set c 0; puts "[expr {[incr c] + [incr c] * 10}] $c"
puts [expr {[set x] ? [set x] : 0}]
puts [catch {expr {[error boom] + 1}}]
puts [catch {expr {(1 + 2}}]
puts [catch {expr {}}]
puts "[expr {"a-b" eq "a-b"}] [expr {abc lt abd}]"
set a(k) 5; puts [expr {$a(k) * 2}]
set s_1 3; puts [expr {$s_1 + 1}]
puts [catch {expr {$nosuch + 1}}]
puts "[expr {2 * (3 + 4)}] [expr {-2 * -3}] [expr {10 % 7 + 1}] [expr {1.5 + 1}] [expr {int(-2.5)}] [expr {fix(-1e300)}]"
puts "[expr {round(1.5)}] [expr {round(-2.5)}] [expr {round(2.5,1)}] [expr {abs(-3)}] [expr {sgn(-7)}] [expr {bool(TRUE)}] [expr {fib(93)}]"
puts "[expr {max(2,min(7,3))}] [expr {hypot(3,4)}] [expr {pow(10,308)*10}] [expr {degrees(1)}] [expr {integral(7.9)}]"
puts "[funct sqrt 2*8] [funct error x] [arity error] [funct int -1.5] [funct double 3]"
puts "[calc 2 * (3 + 4)] [calc max(3,4)+1] [calc $x+1] [calc fib(5)+1]"
puts [expr {[set x]}]
