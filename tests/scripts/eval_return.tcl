puts a; error x {} 2; puts b
