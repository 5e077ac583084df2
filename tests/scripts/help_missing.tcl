# Without a help file in the current folder.
help puts
find x
