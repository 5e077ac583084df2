puts [catch {set y $zz}]
set a(1) x; puts [catch {set y $a(zz)}]
