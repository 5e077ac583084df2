# lrange, join, lassign, list and llength read plain list text as its runs: blanks, line ends,
# first words and elements a reader acts on come out as the full split gives them
set nl [format %c 10]
set cr [format %c 13]
set tab [format %c 9]
proc show {args} {
  set c [catch {uplevel 1 $args} r]
  puts "$c <$r>"
}
set cases {}
lappend cases {alpha beta gamma delta epsilon zeta eta theta}
lappend cases "  a  b${nl}c${cr}${nl}d  "
lappend cases {#x y #z}
lappend cases {a b c #d $e f}
lappend cases {a;b $c [d] e}
lappend cases {x y\}z ]w}
lappend cases "x \\\{y z"
lappend cases "p${tab}q r"
lappend cases {a\ b c}
lappend cases {one "two three" four}
lappend cases {}
lappend cases "   "
foreach l $cases {
  puts "== <$l>"
  show llength $l
  show lrange $l 0 1
  show lrange $l 1 2
  show lrange $l 0 end
  show lrange $l 1 end-1
  show lrange $l 0 end-9
  show lrange $l 2 1
  show lrange $l 0 8
  show lrange $l -1 0
  show join $l ,
  show join $l
  show join $l ::
  set a -; set b -; set c -
  show lassign $l a b c
  puts "<$a> <$b> <$c>"
}
# list: words a reader acts on, the first word's '#', empty words
show list a b c
show list #a #b {} {x y} \$v {[c]} a\;b \{ \}
show list
show llength [list {} {} {}]
# lassign into the list's own variable, and more names than elements
set l {p q r s}
show lassign $l l x
puts "<$l> <$x>"
set l {p q}
show lassign $l x y l
puts "<$x> <$y> <$l>"
# long lists: the element index and the runs give the same
set big {}
for {set i 0} {< $i 3000} {incr i} {lappend big w$i}
for {set k 0} {< $k 3} {incr k} {
  show llength $big
  show lrange $big 1 3
  show lrange $big 2997 end
  show lrange $big 2990 end-8
  show string length [join $big ,]
  set rest [lassign $big a b c d e f g h i j k0 l0 m n o p q r s t u v w x y]
  show string length $rest
  show lrange $rest 0 1
  puts "<$a $y>"
}
show lrange $big 0 3000
