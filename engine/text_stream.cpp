#include "engine/text_stream.h"

#include "engine/utf8_check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <sys/stat.h>
#endif

int lastErrorCode() { return errno != 0 ? errno : EIO; }

TextReader::~TextReader() { close(); }

bool TextReader::open(const NativeChar* path) {
  close();
  errno = 0;
  return adopt(openNativeFile(path, "rb"));
}

#ifdef _WIN32
bool TextReader::open(const char* path) {
  close();
  errno = 0;
  return adopt(std::fopen(path, "rb"));
}
#endif

bool TextReader::adopt(std::FILE* file) {
  if (file == nullptr) {
    errorCode_ = lastErrorCode();
    ended_ = true;
    return false;
  }
#ifndef _WIN32
  // Windows refuses to open a folder as a file; elsewhere the open works
  // and only the reads fail. A folder is no text on any system.
  struct stat status;
  const bool known = fstat(fileno(file), &status) == 0;
  if (known && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    errorCode_ = EISDIR;
    ended_ = true;
    return false;
  }
  // A regular file can be read twice; a pipe given by name cannot.
  const bool canRewind = known ? S_ISREG(status.st_mode) : std::fseek(file, 0, SEEK_CUR) == 0;
#else
  const bool canRewind = std::fseek(file, 0, SEEK_CUR) == 0;
#endif
  attach(file, canRewind);
  ownsFile_ = true;
  return true;
}

void TextReader::attach(std::FILE* stream, bool canRewind) {
  close();
  file_ = stream;
  canRewind_ = canRewind;
  // The reader keeps its own block buffer; a second one inside the C stream
  // would only copy every byte once more.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_ = std::make_unique_for_overwrite<unsigned char[]>(BufferSize);
}

void TextReader::openBytes(const unsigned char* bytes, std::size_t size) {
  close();
  next_ = bytes;
  end_ = bytes + size;
  if (countingLines_) countLinesOf(next_, end_);
}

void TextReader::close() {
  if (file_ != nullptr && ownsFile_) std::fclose(file_);
  file_ = nullptr;
  ownsFile_ = false;
  canRewind_ = false;
  ended_ = false;
  errorCode_ = 0;
  buffer_.reset();
  next_ = end_ = nullptr;
  forgetLines();
}

bool TextReader::refill() {
  if (ended_ || file_ == nullptr) return false;
  errno = 0;
  std::size_t count = std::fread(buffer_.get(), 1, BufferSize, file_);
  if (count < BufferSize) {
    // fread gives less than asked only at the end of the file or on an
    // error; asking again would cost a read that finds nothing.
    ended_ = true;
    if (std::ferror(file_)) errorCode_ = lastErrorCode();
    if (count == 0) return false;
  }
  next_ = buffer_.get();
  end_ = next_ + count;
  if (countingLines_) countLinesOf(next_, end_);
  return true;
}

void TextReader::moveAndRefill() {
  if (ended_ || file_ == nullptr) return;
  // What is left of the block goes to its front, and the rest is filled.
  const std::size_t kept = static_cast<std::size_t>(end_ - next_);
  unsigned char* start = buffer_.get();
  if (kept != 0) std::memmove(start, next_, kept);
  errno = 0;
  const std::size_t count = std::fread(start + kept, 1, BufferSize - kept, file_);
  if (count < BufferSize - kept) {
    ended_ = true;
    if (std::ferror(file_)) errorCode_ = lastErrorCode();
  }
  next_ = start;
  end_ = start + kept + count;
  if (countingLines_) countLinesOf(start + kept, end_);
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
  if (!canRewind_) return false;
  // Most sources fit in the first block: then the verdict comes from the
  // buffer that get() goes on to read, and nothing is read twice. So it
  // does when the first block already holds a Ctrl-Z or rules UTF-8 out.
  if (next_ == end_ && !refill()) return false;
  const bool wholeBlock = static_cast<std::size_t>(end_ - next_) == BufferSize;
  if (!feedBuffered(check) || check.ruledOut() || !wholeBlock) return check.isNonAsciiUtf8();
  while (refill() && feedBuffered(check) && !check.ruledOut()) {
  }
  // Back to the start for the real reading. A read error met on the way is
  // met again there and reported then.
  std::clearerr(file_);
  ended_ = false;
  errorCode_ = 0;
  next_ = end_ = buffer_.get();
  forgetLines();
  errno = 0;
  if (std::fseek(file_, 0, SEEK_SET) != 0) {
    errorCode_ = lastErrorCode();
    ended_ = true;
    return false;
  }
  return check.isNonAsciiUtf8();
}

void TextReader::countLinesOf(const unsigned char* from, const unsigned char* to) {
  if (countedToEnd_ || from == to) return;
  if (const void* ctrlZ = std::memchr(from, CtrlZ, static_cast<std::size_t>(to - from))) {
    to = static_cast<const unsigned char*>(ctrlZ);
    countedToEnd_ = true;
    if (from == to) return;
  }
  lineBreaks_ += static_cast<std::uint64_t>(std::count(from, to, '\n'));
  unfinishedLine_ = to[-1] != '\n';
}

void TextReader::forgetLines() {
  countedToEnd_ = false;
  unfinishedLine_ = false;
  lineBreaks_ = 0;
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
  attach(file);
  ownsFile_ = true;
  return true;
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
    errno = 0;
    if (std::fwrite(buffer_.get(), 1, count, file_) != count) errorCode_ = lastErrorCode();
  }
}
