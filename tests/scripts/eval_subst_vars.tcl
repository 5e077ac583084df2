set a 1; puts <[subst {x$a}]>; puts <[subst {x$a y}]>
