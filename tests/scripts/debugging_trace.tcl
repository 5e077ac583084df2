option autoexec off
cmdcount -reset; trace add set; trace add set; trace add foo; trace list; set a 1; trace remove set; trace remove nosuch; trace list; trace remove *; trace list; trace x y
trace add *; set a 2; trace remove *; set a 3
