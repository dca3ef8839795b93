#include "engine/text_stream.h"

#include "engine/utf8_check.h"

#include <cerrno>
#include <cstring>

int lastErrorCode() { return errno != 0 ? errno : EIO; }

TextReader::~TextReader() { close(); }

namespace {

// Opens again where the system interrupted the opening (a named pipe waits
// in it for its writer), unless stop says the interruption was a stop.
template <class Char, class Open>
std::FILE* openUninterrupted(const Char* path, Open open, const StopCheck& stop) {
  for (;;) {
    errno = 0;
    std::FILE* file = open(path, "rb");
    if (file != nullptr || errno != EINTR || (stop && stop())) return file;
  }
}

}  // namespace

bool TextReader::open(const NativeChar* path) {
  close();
  return adopt(openUninterrupted(path, openNativeFile, stop_));
}

#ifdef _WIN32
bool TextReader::open(const char* path) {
  close();
  return adopt(openUninterrupted(path, std::fopen, stop_));
}
#endif

bool TextReader::adopt(std::FILE* file) {
  if (file == nullptr) {
    errorCode_ = lastErrorCode();
    ended_ = true;
    return false;
  }
  attach(file);
  ownsFile_ = true;
  canRewind_ = Rewind::Unknown;
  // The first block is read at once: a file that opens but cannot be read
  // (a folder, on systems that open one as a file) is a file that cannot be
  // opened, and asking the system what it is would cost a call a page.
  if (!refill() && failed()) {
    const int error = errorCode_;
    close();
    errorCode_ = error;
    ended_ = true;
    return false;
  }
  return true;
}

void TextReader::attach(std::FILE* stream, bool canRewind) {
  close();
  file_ = stream;
  canRewind_ = canRewind ? Rewind::Yes : Rewind::No;
  // The reader keeps its own block buffer; a second one inside the C stream
  // would only copy every byte once more.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_ = std::make_unique_for_overwrite<unsigned char[]>(BufferSize);
}

void TextReader::openBytes(const unsigned char* bytes, std::size_t size) {
  close();
  next_ = bytes;
  end_ = bytes + size;
}

void TextReader::close() {
  if (file_ != nullptr && ownsFile_) std::fclose(file_);
  file_ = nullptr;
  ownsFile_ = false;
  canRewind_ = Rewind::No;
  ended_ = false;
  stopped_ = false;
  errorCode_ = 0;
  buffer_.reset();
  next_ = end_ = nullptr;
}

std::size_t TextReader::readBlock(unsigned char* to, std::size_t size) {
  std::size_t count = 0;
  for (;;) {
    if (stop_ && stop_()) {
      stopped_ = true;
      ended_ = true;
      return count;
    }
    errno = 0;
    count += std::fread(to + count, 1, size - count, file_);
    if (count == size) return count;
    // A read the system interrupted is read again, unless the interruption
    // was the request to stop, which the check above then sees.
    if (std::ferror(file_) && errno == EINTR) {
      std::clearerr(file_);
      continue;
    }
    // fread gives less than asked only at the end of the file or on an
    // error; asking again would cost a read that finds nothing.
    ended_ = true;
    if (std::ferror(file_)) errorCode_ = lastErrorCode();
    return count;
  }
}

bool TextReader::refill() {
  if (ended_ || file_ == nullptr) return false;
  const std::size_t count = readBlock(buffer_.get(), BufferSize);
  if (count == 0) return false;
  next_ = buffer_.get();
  end_ = next_ + count;
  return true;
}

void TextReader::moveAndRefill() {
  if (ended_ || file_ == nullptr) return;
  // What is left of the block goes to its front, and the rest is filled.
  const std::size_t kept = static_cast<std::size_t>(end_ - next_);
  unsigned char* start = buffer_.get();
  if (kept != 0) std::memmove(start, next_, kept);
  const std::size_t count = readBlock(start + kept, BufferSize - kept);
  next_ = start;
  end_ = start + kept + count;
}

bool TextReader::feedBuffered(Utf8Check& check) const {
  const std::size_t size = static_cast<std::size_t>(end_ - next_);
  const void* stop = std::memchr(next_, CtrlZ, size);
  check.feed(next_, stop != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(stop) - next_) : size);
  return stop == nullptr;
}

bool TextReader::isNonAsciiUtf8() {
  Utf8Check check;
  if (file_ == nullptr) {
    // Bytes in memory are all there already.
    feedBuffered(check);
    return check.isNonAsciiUtf8();
  }
  if (canRewind_ == Rewind::No) return false;
  // Most sources fit in the first block: then the verdict comes from the
  // buffer that get() goes on to read, and nothing is read twice. So it
  // does when the first block already holds a Ctrl-Z or rules UTF-8 out.
  if (next_ == end_ && !refill()) return false;
  const bool wholeBlock = static_cast<std::size_t>(end_ - next_) == BufferSize;
  if (!feedBuffered(check) || check.ruledOut() || !wholeBlock) return check.isNonAsciiUtf8();
  // The rest can only be looked at where it can be read again.
  if (canRewind_ == Rewind::Unknown) canRewind_ = std::fseek(file_, 0, SEEK_CUR) == 0 ? Rewind::Yes : Rewind::No;
  if (canRewind_ == Rewind::No) return false;
  while (refill() && feedBuffered(check) && !check.ruledOut()) {
  }
  // A read error on the way ends the text there, as it would in the real
  // reading: a verdict on part of the text could name the wrong charset.
  if (stopped_ || failed()) return false;
  // Back to the start for the real reading.
  std::clearerr(file_);
  ended_ = false;
  errorCode_ = 0;
  next_ = end_ = buffer_.get();
  errno = 0;
  if (std::fseek(file_, 0, SEEK_SET) != 0) {
    errorCode_ = lastErrorCode();
    ended_ = true;
    return false;
  }
  return check.isNonAsciiUtf8();
}

int TextReader::translateSpecial(int c) {
  if (c == CtrlZ) {
    // Ctrl-Z is the end of the text; nothing after it is ever read.
    ended_ = true;
    next_ = end_;
    return EndOfText;
  }
  // A CR: the pair CR LF is one line break, a lone CR stays what it is.
  if (next_ == end_ && !refill()) return CarriageReturn;
  if (*next_ == '\n') {
    ++next_;
    return '\n';
  }
  return CarriageReturn;
}

TextWriter::~TextWriter() { close(); }

// "w+": create, or empty what is there; read access is never used but costs
// nothing.
bool TextWriter::open(const NativeChar* path) {
  close();
  errorCode_ = 0;
  errno = 0;
  return adopt(openNativeFile(path, "w+b"));
}

#ifdef _WIN32
bool TextWriter::open(const char* path) {
  close();
  errorCode_ = 0;
  errno = 0;
  return adopt(std::fopen(path, "w+b"));
}
#endif

bool TextWriter::adopt(std::FILE* file) {
  if (file == nullptr) {
    errorCode_ = lastErrorCode();
    return false;
  }
  adoptFile(file);
  return true;
}

void TextWriter::adoptFile(std::FILE* file) {
  attach(file);
  ownsFile_ = true;
}

void TextWriter::attach(std::FILE* stream) {
  close();
  errorCode_ = 0;
  file_ = stream;
  std::setvbuf(file_, nullptr, _IONBF, 0);
  prepareBuffer();
}

void TextWriter::attach(std::string* text) {
  close();
  errorCode_ = 0;
  text_ = text;
  prepareBuffer();
}

bool TextWriter::close() {
  if (buffer_) flush();
  bool ok = errorCode_ == 0;
  if (file_ != nullptr) {
    errno = 0;
    if (ownsFile_) {
      if (std::fclose(file_) != 0 && ok) {
        errorCode_ = lastErrorCode();
        ok = false;
      }
    } else if (std::fflush(file_) != 0 && ok) {
      errorCode_ = lastErrorCode();
      ok = false;
    }
  }
  file_ = nullptr;
  ownsFile_ = false;
  text_ = nullptr;
  buffer_.reset();
  next_ = end_ = nullptr;
  return ok;
}

void TextWriter::prepareBuffer() {
  buffer_ = std::make_unique_for_overwrite<unsigned char[]>(BufferSize);
  next_ = buffer_.get();
  end_ = next_ + BufferSize;
}

void TextWriter::flush() {
  if (!buffer_) {
    // Nothing attached: what is written goes nowhere.
    prepareBuffer();
    return;
  }
  std::size_t count = static_cast<std::size_t>(next_ - buffer_.get());
  next_ = buffer_.get();
  if (count == 0 || errorCode_ != 0) return;
  if (text_ != nullptr) {
    text_->append(reinterpret_cast<const char*>(buffer_.get()), count);
  } else if (file_ != nullptr) {
    writeBlock(buffer_.get(), count);
  }
}

void TextWriter::writeBlock(const unsigned char* from, std::size_t count) {
  for (;;) {
    if (stop_ && stop_()) {
      errorCode_ = EINTR;
      return;
    }
    errno = 0;
    const std::size_t written = std::fwrite(from, 1, count, file_);
    if (written == count) return;
    from += written;
    count -= written;
    // As for reading: an interrupted write goes on unless it was a stop.
    if (std::ferror(file_) && errno == EINTR) {
      std::clearerr(file_);
      continue;
    }
    errorCode_ = lastErrorCode();
    return;
  }
}
