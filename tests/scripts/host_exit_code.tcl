puts before
error x {} 512
