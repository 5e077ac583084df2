puts [1 + 2]; puts [catch {-3 a b}]; puts [catch {nosuch 1 2}]
