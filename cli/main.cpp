// chromark-convert: C, C++ and Java sources to coloured HTML pages, from the
// command line.

#include <cstdio>

#include "cli/converter_run.h"

#ifdef _WIN32
#include <string>
#include <vector>

#include "cli/file_system.h"
#endif

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef _WIN32
// The wide command line: a narrow one would arrive in the ANSI code page, in
// which a name of another script is question marks or a different name.
// The converter takes its arguments in UTF-8.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(narrow(argv[i]));
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  return runConverter(argc, pointers.data(), stdin, stdout, stderr);
}
#else
int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Every page takes its reader's and its writer's buffers (320 KiB) and
  // gives them back. Left to itself, glibc returns that memory to the system
  // after each page and has it mapped in again, page fault by page fault,
  // for the next; over a tree of thousands of small files that is a few
  // percent of the run. (Setting one threshold fixes the other, so both.)
  mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
  return runConverter(argc, argv, stdin, stdout, stderr);
}
#endif
