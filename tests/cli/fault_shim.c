/* A preloaded library that makes one call of the converter fail, for the
 * fault-injection test: CHROMARK_FAULT="CALL N WHAT" makes the N-th call of
 * CALL (counted from 1) fail with the errno WHAT (ENOSPC, EIO, EINTR), or,
 * when WHAT is a signal (SIGINT, SIGTERM, ...), sends the process that
 * signal just before the call, which then goes ahead. CALL is one of
 *
 *   read    fread                      write   fwrite
 *   open    open, open64, fopen, fopen64
 *   rename  rename, renameat2          close   fclose
 *
 * the C library's entry points the converter itself calls (the C library's
 * own calls inside fread and fwrite do not go through these names). A failed
 * fclose of a file open for writing empties the file first, as a network
 * file system's close does when it could not make the last writes. When
 * the N-th call is reached, the line "hit" is appended to the file named by
 * CHROMARK_FAULT_LOG, so that the test knows when N has passed the last
 * call of a run; and when the process exits, the line
 *
 *   after read R write W open O rename M close C
 *
 * with the calls of each kind made after that one, so that the test knows
 * how far the converter went on once it had met the fault. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char faultCall[16];
static long faultAt;
static int faultErrno;
static int faultSignal;
static atomic_long counted;
static atomic_int hit;

enum { Read, Write, Open, Rename, Close, Calls };
static const char* const CallNames[Calls] = {"read", "write", "open", "rename", "close"};
static atomic_long after[Calls];

static const struct {
  const char* name;
  int number;
  int isSignal;
} Outcomes[] = {
    {"ENOSPC", ENOSPC, 0},   {"EIO", EIO, 0},       {"EINTR", EINTR, 0},     {"SIGINT", SIGINT, 1},
    {"SIGTERM", SIGTERM, 1}, {"SIGHUP", SIGHUP, 1}, {"SIGPIPE", SIGPIPE, 1},
};

__attribute__((constructor)) static void readFault(void) {
  const char* fault = getenv("CHROMARK_FAULT");
  char what[16];
  if (fault == NULL || sscanf(fault, "%15s %ld %15s", faultCall, &faultAt, what) != 3) return;
  for (size_t i = 0; i < sizeof Outcomes / sizeof Outcomes[0]; ++i) {
    if (strcmp(what, Outcomes[i].name) != 0) continue;
    if (Outcomes[i].isSignal)
      faultSignal = Outcomes[i].number;
    else
      faultErrno = Outcomes[i].number;
  }
}

/* The C library's own function of that name, found once (copied, since
 * ISO C has no cast from an object pointer to a function pointer). */
#define REAL(name)                                    \
  static __typeof__(&name) real_##name;               \
  if (real_##name == NULL) {                          \
    void* found = dlsym(RTLD_NEXT, #name);            \
    memcpy(&real_##name, &found, sizeof real_##name); \
  }

static void noteHit(void) {
  const char* log = getenv("CHROMARK_FAULT_LOG");
  if (log == NULL) return;
  REAL(open);
  int file = real_open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (file < 0) return;
  ssize_t ignored = write(file, "hit\n", 4);
  (void)ignored;
  close(file);
}

__attribute__((destructor)) static void noteCallsAfter(void) {
  const char* log = getenv("CHROMARK_FAULT_LOG");
  if (log == NULL || !atomic_load(&hit)) return;
  char line[160] = "after";
  for (int call = 0; call < Calls; ++call) {
    size_t used = strlen(line);
    snprintf(line + used, sizeof line - used, " %s %ld", CallNames[call], atomic_load(&after[call]));
  }
  strcat(line, "\n");
  REAL(open);
  int file = real_open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (file < 0) return;
  ssize_t ignored = write(file, line, strlen(line));
  (void)ignored;
  close(file);
}

/* True when this call is to fail (errno set); a signal is sent and the call
 * goes ahead. */
static int failsNow(int call) {
  if (faultAt == 0) return 0;
  if (atomic_load(&hit)) {
    atomic_fetch_add(&after[call], 1);
    return 0;
  }
  if (strcmp(CallNames[call], faultCall) != 0) return 0;
  if (atomic_fetch_add(&counted, 1) + 1 != faultAt) return 0;
  atomic_store(&hit, 1);
  noteHit();
  if (faultSignal != 0) {
    kill(getpid(), faultSignal);
    return 0;
  }
  errno = faultErrno;
  return 1;
}

/* A failed stream call leaves the stream's error flag set, as a real one does
 * (glibc's flag). */
static void markError(FILE* stream) { stream->_flags |= _IO_ERR_SEEN; }

size_t fread(void* to, size_t size, size_t count, FILE* stream) {
  REAL(fread);
  if (failsNow(Read)) {
    markError(stream);
    return 0;
  }
  return real_fread(to, size, count, stream);
}

size_t fwrite(const void* from, size_t size, size_t count, FILE* stream) {
  REAL(fwrite);
  if (failsNow(Write)) {
    markError(stream);
    return 0;
  }
  return real_fwrite(from, size, count, stream);
}

int fclose(FILE* stream) {
  REAL(fclose);
  if (failsNow(Close)) {
    /* As a network file system's close that reports a write it could not
     * make: what was written is lost. The stream is closed all the same. */
    int error = errno;
    int flags = fcntl(fileno(stream), F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && ftruncate(fileno(stream), 0) != 0) error = errno;
    real_fclose(stream);
    errno = error;
    return EOF;
  }
  return real_fclose(stream);
}

FILE* fopen(const char* path, const char* mode) {
  REAL(fopen);
  if (failsNow(Open)) return NULL;
  return real_fopen(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  REAL(fopen64);
  if (failsNow(Open)) return NULL;
  return real_fopen64(path, mode);
}

static mode_t modeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(arguments, int) : 0;
}

int open(const char* path, int flags, ...) {
  REAL(open);
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  if (failsNow(Open)) return -1;
  return real_open(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  REAL(open64);
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  if (failsNow(Open)) return -1;
  return real_open64(path, flags, mode);
}

int rename(const char* from, const char* to) {
  REAL(rename);
  if (failsNow(Rename)) return -1;
  return real_rename(from, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  REAL(renameat2);
  if (failsNow(Rename)) return -1;
  return real_renameat2(fromFolder, from, toFolder, to, flags);
}
