# lsearch, in, ni and lsort. Reports print as "message \r\n" (verbose is on in the test host).
option autoexec off
puts [lsearch {a b c} b]
puts [lsearch {a b c} z]
puts [lsearch -all {a b a} a]
puts <[lsearch -all {a b} z]>
puts [lsearch -inline {ab cd} c*]
puts <[lsearch -all -inline {{x y} z} *y]>
puts <[lsearch -all -inline {{} a} *]>
puts [lsearch -exact {a* b} a*]
puts [lsearch -glob -exact {ab a*} a*]
puts [lsearch -not {a b} a]
puts [lsearch -not -nocase {A b} a*]
puts [lsearch -EXACT -nocase {x AB} ab]
puts [lsearch -start 5 {a b c} c]
puts [lsearch -start 1 {a b a} a]
puts [lsearch -sort {c a b} a]
puts [lsearch -sort -decreasing -all {a c b} *]
puts [lsearch -sorted -ascii -integer {a b} b]
puts [lsearch {} a]
puts [lsearch {a {} b} {}]
puts [catch {lsearch -start -1 {a} a}]
puts [catch {lsearch -all {a b}}]
puts [catch {lsearch -regexp {a b} a}]
puts [catch {lsearch {a b}} -quiet]
puts [lsearch "{" *]
puts [lsearch -start 2147483647 {a} a]
# in and ni run lsearch: the value is a pattern
puts [in {abc def} a*]
puts [ni {a b} c]
puts [ni {a b} a]
puts [in {A b} a -nocase]
puts [in {A b} a]
puts [in {a b} a -exact]
puts [catch {in -all x}]
# lsort: stable, empty elements dropped, integer before real before nocase
puts [lsort {b {} a}]
puts [lsort {10 9 -1} -integer]
puts [lsort {b A c} -nocase -decreasing]
puts <[lsort {{a b} c}]>
puts [lsort {9223372036854775807 -9223372036854775807} -INTEGER]
puts [lsort {b B a A} -nocase]
puts [lsort {b B a A} -nocase -descending]
puts [lsort {a _ B} -nocase]
puts [lsort {1e999 2 1e999 1} -real]
puts [lsort {2 1.5 10} -real -integer]
puts [lsort {2 10 1}]
puts <[lsort "{b c} \"a\tz\" {} x\ty {b} \"\" {d\re}"]>
puts <[lsort "{b c} 10 { 9} 9x" -integer -decreasing]>
puts <[lsort {}]>
puts <[lsort "c {a	b}"]>
puts <[lsort {{x
y} a}]>
set x {b a}; puts [lsort x]
puts $x
puts [lsort "\"a"]

# lsearch run again from what its quick answer kept: each search sees the list as it stands now
proc search_as_it_changes {} {
    set words {a b c d e f g h i j k l m n o p q r s t u v w x y z aa bb cc dd ee ff gg hh ii jj kk ll mm nn oo pp qq rr ss tt uu vv ww xx yy zz}
    set out {}
    for {set i 0} {< $i 4} {incr i} {
        lappend out [lsearch -exact $words zz] [lsearch $words {b*}] [lsearch -exact {x y zz} zz]
        lset words end q$i
        lset words 1 zz
        lappend words zz
    }
    set words "{a b} c zz"
    lappend out [lsearch -exact $words zz] [lsearch $words {a*}] [lsearch -exact $words b]
    return $out
}
puts [search_as_it_changes]
