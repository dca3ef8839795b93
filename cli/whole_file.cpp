/*
 * A page is written through a temporary file beside its path, and the temporary replaces the path
 * only once it is complete. The order of calls is create, write through file(), close, then either
 * putInPlace or discard. made_ makes sure the temporary is moved or removed at most once, and the
 * destructor closes and removes any temporary left. writeWholeFile runs this sequence, and any
 * stop or error ends in discard.
 */
#include "cli/whole_file.h"

#include <algorithm>
#include <cerrno>

#include "engine/text_stream.h"

WholeFile::~WholeFile() {
  // An open temporary is closed before it is removed.
  if (temporary_.file != nullptr) close();
  discard();
}

int WholeFile::create(const std::string& path) {
  path_ = path;
  temporary_ = createTemporaryPage(path);
  if (temporary_.file == nullptr) return temporary_.errorCode != 0 ? temporary_.errorCode : EIO;
  made_ = true;
  return 0;
}

int WholeFile::close() {
  if (temporary_.file == nullptr) return 0;
  return closeTemporaryPage(temporary_);
}

int WholeFile::putInPlace() {
  if (!made_) return EIO;
  // made_ is cleared first, so after a failed replace, which removes the temporary here, neither
  // discard nor the destructor removes it again.
  made_ = false;
  if (int error = replaceFile(temporary_.name, path_); error != 0) {
    removeFile(temporary_.name);
    return error;
  }
  return 0;
}

void WholeFile::discard() {
  if (!made_) return;
  made_ = false;
  removeFile(temporary_.name);
}

int writeWholeFile(const std::string& path, std::string_view text, bool (*stop)(), bool asIs) {
  WholeFile file;
  if (int error = file.create(path); error != 0) return error;
  bool written = true;
  int error = 0;
  if (asIs) {
    // A block at a time, with the stop looked at before each.
    constexpr std::size_t Block = 256 * 1024;
    for (std::size_t at = 0; at < text.size() && written; at += Block) {
      // A stop leaves written true. The stop check after close then discards the file.
      if (stop != nullptr && stop()) break;
      const std::size_t size = std::min(Block, text.size() - at);
      // errno is cleared so that lastErrorCode reports this write's failure.
      errno = 0;
      if (std::fwrite(text.data() + at, 1, size, file.file()) != size) {
        written = false;
        error = lastErrorCode();
      }
    }
    if (written && std::fflush(file.file()) != 0) {
      written = false;
      error = lastErrorCode();
    }
  } else {
    TextWriter writer;
    if (stop != nullptr) writer.stopWhen(stop);
    writer.attach(file.file());
    // In pieces the writer's buffer takes whole: a longer write goes a byte
    // at a time.
    constexpr std::size_t Piece = 16 * 1024;
    for (std::size_t at = 0; at < text.size(); at += Piece)
      writer.write(text.data() + at, std::min(Piece, text.size() - at));
    written = writer.close();
    error = written ? 0 : writer.errorCode();
  }
  // A close error counts only when the writing succeeded, so the first error is the one returned.
  if (int closeError = file.close(); written && closeError != 0) {
    written = false;
    error = closeError;
  }
  // A stop is checked even after a complete write: a stop that arrives at the end still discards
  // the file and returns EINTR.
  if (stop != nullptr && stop()) {
    file.discard();
    return EINTR;
  }
  if (!written) {
    file.discard();
    return error != 0 ? error : EIO;
  }
  return file.putInPlace();
}
