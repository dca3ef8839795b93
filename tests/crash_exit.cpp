// Linked into every Windows test program. Under Wine an unhandled exception
// hands the process to winedbg, and the exit status is whatever the process
// had set before: a crash in a static destructor, after main returned 0,
// would leave ctest counting a crashed test as passed. Here the process ends
// at once with the exception's code, whenever and on whichever thread it
// comes.
#include <windows.h>

#include <cstdio>

namespace {

LONG WINAPI end_with_exception_code(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD& record = *info->ExceptionRecord;
  std::fprintf(stderr, "unhandled exception 0x%08lx at %p: the test program ends with a failure\n",
               static_cast<unsigned long>(record.ExceptionCode), record.ExceptionAddress);
  std::fflush(stderr);
  // Wine passes on only the low byte of the exit code; no exception may come
  // out as success there.
  UINT code = record.ExceptionCode;
  if ((code & 0xff) == 0) code |= 0xff;
  TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_EXECUTE_HANDLER;
}

const bool installed = (SetUnhandledExceptionFilter(end_with_exception_code), true);

}  // namespace
