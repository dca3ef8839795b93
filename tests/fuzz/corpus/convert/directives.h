#define A B
#endif /*x*/ y
#include <a/b.h>
#if a  // c
#pragma once
a = b /
#endif
    /