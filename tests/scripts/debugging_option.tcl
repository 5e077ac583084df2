option autoexec off
option echo push; option echo on; option echo pop; puts [option echo]; catch {set nosuch}; option breakpoint on; option autoexec on; option escape on; puts "[option echo] [option stacktrace] [option autoexec]"
option echo off; puts "[option breakpoint] [option echo]"
option breakpoint off; option stacktrace off; puts "[option breakpoint] [option echo] [option stacktrace]"
option breakpoint reset; puts "[option breakpoint] [option echo] [option stacktrace]"
option breakpoint push off; option breakpoint pop; puts [option breakpoint]
option preprocessor off; option preprocessor push; option preprocessor on; puts [option preprocessor]; option preprocessor pop; puts [option preprocessor]
option Stacktrace ON OFF; puts [option stacktrace]
