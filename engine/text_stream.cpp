#include "engine/text_stream.h"

#include "engine/utf8_check.h"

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
  decoder_.reset();
  raw_.reset();
  rawNext_ = rawEnd_ = nullptr;
  rawEnded_ = false;
}

bool TextReader::refill() {
  if (decoder_) return !ended_ && refillDecoded(0);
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
  return true;
}

void TextReader::moveAndRefill() {
  if (ended_ || (file_ == nullptr && !decoder_)) return;
  // What is left of the block goes to its front, and the rest is filled.
  const std::size_t kept = static_cast<std::size_t>(end_ - next_);
  unsigned char* start = buffer_.get();
  if (kept != 0) std::memmove(start, next_, kept);
  if (decoder_) {
    refillDecoded(kept);
    return;
  }
  errno = 0;
  const std::size_t count = std::fread(start + kept, 1, BufferSize - kept, file_);
  if (count < BufferSize - kept) {
    ended_ = true;
    if (std::ferror(file_)) errorCode_ = lastErrorCode();
  }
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
  errno = 0;
  if (std::fseek(file_, 0, SEEK_SET) != 0) {
    errorCode_ = lastErrorCode();
    ended_ = true;
    return false;
  }
  return check.isNonAsciiUtf8();
}

template <typename Feed>
bool TextReader::scanAndRewind(Feed feed) {
  const auto upToCtrlZ = [&](const unsigned char* from, const unsigned char* to) {
    const void* stop = std::memchr(from, CtrlZ, static_cast<std::size_t>(to - from));
    const unsigned char* end = stop != nullptr ? static_cast<const unsigned char*>(stop) : to;
    return feed(from, end, stop != nullptr) && stop == nullptr;
  };
  if (file_ == nullptr) {
    // Bytes in memory are all there already.
    upToCtrlZ(next_, end_);
    return true;
  }
  if (!canRewind_) return false;
  while (refill() && upToCtrlZ(next_, end_)) {
  }
  return rewind();
}

bool TextReader::rewind() {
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
  return true;
}

bool TextReader::decodeToUtf8(std::string_view charset) {
  if (!charset.empty()) {
    std::unique_ptr<TextDecoder> decoder = makeCharsetDecoder(charset, false);
    if (!decoder) return false;
    decodeWith(std::move(decoder));
    return true;
  }
  Utf8Check utf8;
  const bool scanned = scanAndRewind([&](const unsigned char* from, const unsigned char* to, bool) {
    utf8.feed(from, static_cast<std::size_t>(to - from));
    return !utf8.ruledOut();
  });
  if (!scanned) {
    if (!failed()) decodeWith(makeLenientUtf8Decoder());
    return true;
  }
  // Well-formed UTF-8, ASCII included, goes through as it is.
  if (utf8.isWellFormed()) return true;
  Cp949Check cp949;
  scanAndRewind([&](const unsigned char* from, const unsigned char* to, bool) {
    cp949.feed(from, static_cast<std::size_t>(to - from));
    return !cp949.ruledOut();
  });
  std::unique_ptr<TextDecoder> decoder;
  if (cp949.isCp949() && !failed()) decoder = makeCharsetDecoder("CP949", false);
  if (decoder) {
    decodeWith(std::move(decoder));
    return true;
  }
  decodeWith(makeWindows1252Decoder());
  return true;
}

void TextReader::decodeWith(std::unique_ptr<TextDecoder> decoder) {
  if (file_ == nullptr) {
    // The bytes in memory are the raw text; the buffer gets their UTF-8.
    rawNext_ = next_;
    rawEnd_ = end_;
    rawEnded_ = true;
    buffer_ = std::make_unique_for_overwrite<unsigned char[]>(BufferSize);
  } else {
    raw_ = std::make_unique_for_overwrite<unsigned char[]>(RawBlockSize);
    rawNext_ = rawEnd_ = raw_.get();
    rawEnded_ = ended_;
  }
  decoder_ = std::move(decoder);
  next_ = end_ = buffer_.get();
  ended_ = false;
}

bool TextReader::refillDecoded(std::size_t kept) {
  unsigned char* start = buffer_.get();
  unsigned char* out = start + kept;
  unsigned char* const outEnd = start + BufferSize;
  bool wantsMore = false;
  // Each raw block makes at most three times its size in UTF-8 (a
  // replacement character for a byte, a Hangul syllable for two), which the
  // room left has to hold.
  while (static_cast<std::size_t>(outEnd - out) >= 3 * RawBlockSize + TextDecoder::MaxStep) {
    if (!rawEnded_ && (rawNext_ == rawEnd_ || wantsMore)) {
      // What is left of the raw block (a character cut short) goes to its
      // front, and the rest is read.
      const std::size_t left = static_cast<std::size_t>(rawEnd_ - rawNext_);
      if (left == RawBlockSize) break;
      std::memmove(raw_.get(), rawNext_, left);
      errno = 0;
      const std::size_t count = std::fread(raw_.get() + left, 1, RawBlockSize - left, file_);
      if (count < RawBlockSize - left) {
        rawEnded_ = true;
        if (std::ferror(file_)) errorCode_ = lastErrorCode();
      }
      rawNext_ = raw_.get();
      rawEnd_ = rawNext_ + left + count;
      wantsMore = false;
    }
    if (rawNext_ == rawEnd_) break;
    const TextDecoder::Progress done = decoder_->decode(rawNext_, rawEnd_, out, outEnd, rawEnded_);
    const bool moved = done.in != rawNext_ || done.out != out;
    rawNext_ = done.in;
    out = done.out;
    if (decoder_->failed()) {
      rawNext_ = rawEnd_;
      rawEnded_ = true;
      break;
    }
    if (!moved) {
      if (rawEnded_) break;
      wantsMore = true;
    }
  }
  if (rawEnded_ && rawNext_ == rawEnd_) ended_ = true;
  next_ = start;
  end_ = out;
  return out != start;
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
