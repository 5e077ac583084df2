/bin/echo auto-ok; puts [/bin/false]
