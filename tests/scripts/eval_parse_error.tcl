puts a; puts {*} x; puts b
