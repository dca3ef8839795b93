// chromark-convert: C, C++ and Java sources to coloured HTML pages, from the
// command line.

#include <cstdio>
#include <cstring>

#include "cli/converter_run.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // A page on standard output must be the same bytes as a page in a file:
  // the C runtime's own text mode would add a CR before our CR LF.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-") == 0) {
      _setmode(_fileno(stdin), _O_BINARY);
      _setmode(_fileno(stdout), _O_BINARY);
    }
  }
#endif
  return runConverter(argc, argv, stdin, stdout, stderr);
}
