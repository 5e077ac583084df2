# Predicates
puts [is_mod 10 5]/[is_mod 10 3]/[is_mod 10 0]/[is_mod -9223372036854775808 -1]
puts [is_mod 10 5 {error x {} 3}]/[is_mod 10 3 {error x {} 3}]/[is_mod 10 0 {error x {} 3}]/[is_mod 10 5 {set x 1}]
puts [is_digit {}]/[is_digit 123]/[is_xdigit 0x1F]/[is_xdigit 1aF]/[is_alpha abC]/[is_alnum a1]/[is_alnum a-1]
puts [is_lower abc]/[is_lower aBc]/[is_upper ABC]/[is_punct {!?}]/[is_space { }]/[is_space {a b}]
set s ABC
puts [is_upper s -VAR]/[is_upper s]/[is_upper nosuch -var]
puts [is_numeric .5.]/[is_numeric 1.2.3]/[is_numeric -12.5]/[is_numeric +-]/[is_numeric {}]/[is_numeric 1e5]
puts [is_null {}]/[is_null x]
set ea(k) {}
set ea(j) 1
puts [is_empty ea(k)]/[is_empty ea(j)]/[is_empty ea(zz)]/[is_empty ea]/[is_empty nosuch]/[is_empty {}]
set v {}
set u 1
puts [is_empty v]/[is_empty u]
set a(b) 1
puts [is_set a( b)]/[is_set a(c)]/[is_set a(B)]/[is_set a(B) -NOCASE]/[is_set u]/[is_set nosuch]/[is_set u -x]
puts [is_const]/[is_const u]/[is_const nosuch]
proc p {} {return 1}
puts [is_proc p]/[is_proc set]/[is_proc nosuch]
puts [is_pointer u]/[is_pointer {}]
try {is_pointer nosuch} catch {set e $::errorMsg} -quiet; puts -nonewline $e
