puts one
/* closed
*/ puts two
