option autoexec off
puts [option escape]
