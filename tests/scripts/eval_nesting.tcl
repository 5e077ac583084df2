set s {uplevel $s}; uplevel $s
puts never
