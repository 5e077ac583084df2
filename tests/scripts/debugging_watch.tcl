option autoexec off
set abc 1; set abd {}; watch trace ab*; puts [catch {watch trace ab* -halt} r]; puts $r; watch trace abc -line 12; watch add xa; watch add x*; watch add x; watch list
watch trace abc -line
puts [catch {watch remove}]
watch trace 1 -value; watch trace AB? -nocase; puts [catch {watch trace 1 -value -halt} r]$r
watch remove x; watch list; watch remove *; watch list; watch off; watch on; watch nosuch thing
