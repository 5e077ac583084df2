set t [calc $s eq abc]
puts "compiled: <$t>"
