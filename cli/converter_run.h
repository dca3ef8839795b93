#pragma once
// The whole command-line converter, apart from main: parses the arguments,
// converts every source and reports on the given streams. Returns the exit
// status: 0 when every page was written, 1 when any source or page failed,
// 2 for a wrong command line.

#include <cstdio>

int runConverter(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err);
