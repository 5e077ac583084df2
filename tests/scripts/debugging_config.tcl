option autoexec off
option expression reset; option echo reset; option escape reset; puts "[option expression] [option echo] [option escape]"; option escape on; autoexec on; autoexec; autoexec x; puts "[option autoexec] [option escape]"
