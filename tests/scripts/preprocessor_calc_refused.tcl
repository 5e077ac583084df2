puts a
[expr 1+++2]
