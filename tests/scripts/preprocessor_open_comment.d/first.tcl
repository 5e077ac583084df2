/* at once
puts x
