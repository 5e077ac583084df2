option autoexec off
