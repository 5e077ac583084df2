proc f {} {
  /* opened inside a body
}
puts never
