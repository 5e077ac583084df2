# Without a help file in the current folder (the one beside the host is not read).
help puts
find x
