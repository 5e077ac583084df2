option autoexec off
prompt {$g}; puts [catch cli]
