#pragma once
// Every file a run writes (a page, a name's page, the search data, the
// index) goes through a temporary file beside it, made exclusively, that
// takes the file's place only once it is whole: a run that is stopped or
// fails on the way leaves the file it found, or none, never half of one.

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/file_system.h"

class WholeFile {
 public:
  WholeFile() = default;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  // A temporary that was not put in place goes.
  ~WholeFile();

  // Makes the temporary beside path. Returns 0 or an errno value.
  int create(const std::string& path);
  // What the writer writes into; still owned here.
  std::FILE* file() const { return temporary_.file; }
  // Closes the temporary once its last bytes are written. Returns 0 or the
  // errno value of a close that failed (the last writes may be lost).
  int close();
  // Moves the closed temporary over the file. Returns 0 or an errno value;
  // the temporary is gone either way.
  int putInPlace();
  // Removes the temporary: the file stays as it was.
  void discard();

 private:
  std::string path_;
  TemporaryPage temporary_;
  bool made_ = false;
};

// Writes text as the whole of path, stopping when stop says so: its line
// feeds as CR LF, as every page of ours, or (asIs) the bytes as they are.
// Returns 0, an errno value, or EINTR when stopped; the file is replaced
// only on 0.
int writeWholeFile(const std::string& path, std::string_view text, bool (*stop)(), bool asIs = false);
