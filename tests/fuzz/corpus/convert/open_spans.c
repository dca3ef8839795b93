"unterminated \\\" string
'\'
/* open comment ** *
