puts "$argc $argv(1)"; return 7
