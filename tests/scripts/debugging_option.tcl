option autoexec off
option echo push; option echo on; option echo pop; puts [option echo]; catch {set nosuch}; option breakpoint on; option autoexec on; option escape on; puts "[option echo] [option stacktrace] [option autoexec]"
