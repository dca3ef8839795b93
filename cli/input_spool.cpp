/*
 * Reads a whole input stream, up to the end or a Ctrl-Z, into memory or, once it outgrows
 * SpoolInMemory, into a scratch file. fill reads blocks and passes each to keep, which appends to
 * bytes_ until the limit would be passed, then opens file_, moves the held bytes into it and
 * writes on there. fill ends by flushing and rewinding file_, so attachTo, which must come after
 * fill, hands the reader either that file from its start or the bytes in memory.
 */
#include "cli/input_spool.h"

#include <cerrno>
#include <cstring>

#include "cli/file_system.h"
#include "cli/reporter.h"
#include "cli/stop_signals.h"

InputSpool::~InputSpool() {
  if (file_ != nullptr) std::fclose(file_);
}

bool InputSpool::fill(std::FILE* in, const std::string& path, Reporter& reporter) {
  std::vector<unsigned char> block(BlockSize);
  for (;;) {
    errno = 0;
    std::size_t count = std::fread(block.data(), 1, block.size(), in);
    // The error code is taken right after fread, before later calls can change errno; a short
    // count with no error means the end or a Ctrl-Z.
    const int error = std::ferror(in) ? lastErrorCode() : 0;
    // The stop is checked before the block is kept, so a block read during a stop is dropped.
    if (StopSignals::received() != 0) return false;
    const void* ctrlZ = std::memchr(block.data(), CtrlZ, count);
    // The block is cut just before the Ctrl-Z: one at offset 10 leaves count 10, which is kept
    // before the loop ends.
    if (ctrlZ != nullptr) count = static_cast<std::size_t>(static_cast<const unsigned char*>(ctrlZ) - block.data());
    if (count != 0 && !keep(block.data(), count, reporter)) return false;
    if (ctrlZ != nullptr) break;
    // An interrupted read is read again; the interruption that was a
    // request to stop was seen above.
    if (error == EINTR) {
      std::clearerr(in);
      continue;
    }
    if (error != 0) {
      reporter.failed("read", path, error);
      return false;
    }
    if (std::feof(in)) break;
  }
  errno = 0;
  // Only a spooled input needs flushing and rewinding; without this the reader would start at the
  // file's end.
  if (file_ != nullptr && (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0))
    return spoolFailed(reporter);
  return true;
}

void InputSpool::attachTo(TextReader& reader) {
  if (file_ != nullptr)
    reader.attach(file_, true);
  else
    reader.openBytes(bytes_.data(), bytes_.size());
}

bool InputSpool::keep(const unsigned char* data, std::size_t count, Reporter& reporter) {
  // The limit covers the total: bytes that fill exactly SpoolInMemory stay in memory, and the next
  // block sends everything to the file.
  if (file_ == nullptr && bytes_.size() + count <= SpoolInMemory) {
    bytes_.insert(bytes_.end(), data, data + count);
    return true;
  }
  if (file_ == nullptr) {
    int errorCode = 0;
    file_ = openScratchFile(errorCode, folder_);
    if (file_ == nullptr) return spoolFailed(reporter, errorCode);
    // Whole blocks go in and out; the reader buffers for itself.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    if (!write(bytes_.data(), bytes_.size())) return spoolFailed(reporter);
    // Swapping with an empty vector frees the memory held; from here on file_ alone holds the
    // input.
    std::vector<unsigned char>().swap(bytes_);
  }
  return write(data, count) || spoolFailed(reporter);
}

bool InputSpool::write(const unsigned char* data, std::size_t count) {
  for (;;) {
    errno = 0;
    const std::size_t written = std::fwrite(data, 1, count, file_);
    if (written == count) return true;
    // Only an interrupted write that was no request to stop goes on, with the bytes not yet
    // written.
    if (errno != EINTR || StopSignals::received() != 0) return false;
    std::clearerr(file_);
    data += written;
    count -= written;
  }
}

bool InputSpool::spoolFailed(Reporter& reporter, int errorCode) {
  // A stop is not reported as a failure.
  if (StopSignals::received() != 0) return false;
  reporter.complain("cannot spool standard input into '" + folder_ + "': " + std::strerror(errorCode));
  return false;
}
