#include "engine/text_stream.h"

#include "engine/utf8_check.h"

#include <algorithm>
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
  if (countingLines_) countLinesOf(next_, end_);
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
  forgetLines();
  decoder_.reset();
  raw_.reset();
  rawNext_ = rawEnd_ = nullptr;
  rawEnded_ = false;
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
  if (decoder_) return !ended_ && refillDecoded(0);
  if (ended_ || file_ == nullptr) return false;
  const std::size_t count = readBlock(buffer_.get(), BufferSize);
  if (count == 0) return false;
  next_ = buffer_.get();
  end_ = next_ + count;
  if (countingLines_) countLinesOf(next_, end_);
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
  const std::size_t count = readBlock(start + kept, BufferSize - kept);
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
  return rewind() && check.isNonAsciiUtf8();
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
  // The first block, read when the file was opened, is looked at where it
  // lies: when it settles the matter, or holds the whole text, nothing is
  // read twice.
  if (next_ == end_ && !refill()) return !failed() && !stopped_;
  if (!upToCtrlZ(next_, end_) || ended_) return !failed() && !stopped_;
  if (canRewind_ == Rewind::Unknown) canRewind_ = std::fseek(file_, 0, SEEK_CUR) == 0 ? Rewind::Yes : Rewind::No;
  if (canRewind_ == Rewind::No) return false;
  while (refill() && upToCtrlZ(next_, end_)) {
  }
  // A read error or a request to stop on the way ends the text there, as
  // it would in the real reading.
  if (stopped_ || failed()) return false;
  return rewind();
}

bool TextReader::rewind() {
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
  return true;
}

bool TextReader::decodeToUtf8(std::string_view charset) {
  if (!charset.empty()) {
    // A charset named may hold what no page may (ISO-8859-1's C1 controls);
    // code page 949 and windows-1252, chosen below, hold nothing of the kind.
    std::unique_ptr<TextDecoder> decoder = makeCharsetDecoder(charset, false);
    if (!decoder) return false;
    decodeWith(makePageTextDecoder(std::move(decoder)));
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
  // Well-formed UTF-8, ASCII included, goes through as it is, but for the
  // code points that no page may hold (C1 controls, noncharacters).
  if (utf8.isWellFormed()) {
    if (utf8.sawForbiddenInPage()) decodeWith(makeLenientUtf8Decoder());
    return true;
  }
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
  // The lines are counted again in the text as it is decoded.
  forgetLines();
  if (file_ == nullptr) {
    // The bytes in memory are the raw text; the buffer gets their UTF-8.
    rawNext_ = next_;
    rawEnd_ = end_;
    rawEnded_ = true;
  } else {
    // What is read already (the file's first block) is the raw text's
    // start: the block becomes the raw side, and a new one takes the UTF-8.
    raw_ = std::move(buffer_);
    rawNext_ = next_;
    rawEnd_ = end_;
    rawEnded_ = ended_;
  }
  buffer_ = std::make_unique_for_overwrite<unsigned char[]>(BufferSize);
  decoder_ = std::move(decoder);
  next_ = end_ = buffer_.get();
  ended_ = false;
}

bool TextReader::refillDecoded(std::size_t kept) {
  unsigned char* start = buffer_.get();
  unsigned char* out = start + kept;
  unsigned char* const outEnd = start + BufferSize;
  bool wantsMore = false;
  // Until the buffer is full: the decoder stops where it has no room for
  // another character, and the raw side is read a block at a time.
  while (static_cast<std::size_t>(outEnd - out) >= TextDecoder::MaxStep) {
    if (!rawEnded_ && (rawNext_ == rawEnd_ || wantsMore)) {
      // What is left of the raw block (a character cut short) goes to its
      // front, and the rest is read.
      const std::size_t left = static_cast<std::size_t>(rawEnd_ - rawNext_);
      if (left == BufferSize) break;
      std::memmove(raw_.get(), rawNext_, left);
      // readBlock's end is the raw text's: the decoded text ends once the
      // decoder has taken all of it.
      const std::size_t count = readBlock(raw_.get() + left, BufferSize - left);
      rawEnded_ = ended_;
      ended_ = false;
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
  if (countingLines_) countLinesOf(start + kept, out);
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
