# shell: with no words the way back is told first; with words there is no hint. The shell's
# input is at its end here, so each interactive shell ends at once.
option autoexec off
setenv SHELL /bin/sh
setenv ENV {}
puts [shell]
puts [shell echo hi]
