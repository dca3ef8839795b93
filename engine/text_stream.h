#pragma once
// Text-mode files of our own: sources, keyword files and pages are opened in
// binary and translated here, so a page written on Linux and one written on
// Windows are the same bytes.
//
// Reading: a CR LF pair arrives as one LF, a CR on its own stays CR, and a
// Ctrl-Z byte ends the text. Writing: every LF reaches the file as CR LF.
// Both sides buffer whole blocks themselves; the per-character calls are
// inline and touch only the buffer.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/native_path.h"
#include "engine/text_decoder.h"

// The errno of the call that just failed; EIO where it left errno untouched
// (some C library calls do), so that a failure never reads as success.
// Callers clear errno before the call.
int lastErrorCode();

// Asked before every block a reader or writer hands to the system: true ends
// the text there, for a caller that has to stop a long read or write at once
// (a request to stop the program, the page's write that failed). Without one,
// nothing ends a text early. A call the system interrupted (EINTR) is made
// again unless this says to stop.
using StopCheck = std::function<bool()>;

class TextReader {
 public:
  static constexpr int EndOfText = -1;

  TextReader() = default;
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens a file for reading; false (with errorCode set) when it cannot be opened.
  bool open(const NativeChar* path);
#ifdef _WIN32
  // A path in the system's code page, as the C library takes it.
  bool open(const char* path);
#endif
  // Reads from a stream someone else owns (standard input); it is not closed
  // here. canRewind: the stream is a file that may be read a second time
  // from its start.
  void attach(std::FILE* stream, bool canRewind = false);
  // Reads bytes that stay owned by the caller and outlive the reader.
  void openBytes(const unsigned char* bytes, std::size_t size);
  void close();
  // Kept over close() and open(), for every text read after.
  void stopWhen(StopCheck check) { stop_ = std::move(check); }

  // The next character (0 to 255), or EndOfText at the end of the file, at a
  // Ctrl-Z or after a read error.
  int get() {
    if (next_ == end_ && !refill()) return EndOfText;
    int c = *next_++;
    if (c == CarriageReturn || c == CtrlZ) [[unlikely]]
      return translateSpecial(c);
    return c;
  }

  // The bytes already read that get() has not delivered yet, untranslated,
  // for a caller that takes a run of them at once: it stops before any CR
  // or Ctrl-Z (which only get() may translate) and hands back, through
  // skipTo, where it stopped. Empty when the buffer is used up; get() then
  // reads on. A character that get() has just returned and did not
  // translate is the byte just before buffered(), until the reader is next
  // asked for anything (get, lookAhead: a look-ahead may move the bytes), so
  // skipTo(buffered() - 1) hands it back.
  const unsigned char* buffered() const { return next_; }
  const unsigned char* bufferEnd() const { return end_; }
  void skipTo(const unsigned char* at) { next_ = at; }
  // Makes at least count bytes (at most a block) follow buffered(), where
  // the text has that many, for a caller that has to look ahead before it
  // decides what a character begins; the bytes stay untranslated.
  void lookAhead(std::size_t count) {
    if (static_cast<std::size_t>(end_ - next_) < count) moveAndRefill();
  }

  // Whether the text, as get() will deliver it (up to a Ctrl-Z), is UTF-8
  // with at least one non-ASCII character. Call it before the first get():
  // it reads the text ahead and leaves the reader at its start again. A
  // stream that cannot be read twice is not looked at and says false.
  bool isNonAsciiUtf8();

  // From the first get() on, hands the text out in UTF-8: read in charset
  // (a name the system's converter knows) or, where charset is empty, in the
  // first of UTF-8, code page 949 and windows-1252 that the whole text, up to
  // a Ctrl-Z, is valid in (the text is read ahead and rewound for that, as
  // isNonAsciiUtf8 does; a stream that cannot be read twice is taken as
  // UTF-8, each byte that is none as U+FFFD). Call it before the first
  // get(). False, with nothing changed, when charset is no name known here.
  bool decodeToUtf8(std::string_view charset);

  // True when reading stopped because the file could not be read further.
  bool failed() const { return errorCode_ != 0; }
  int errorCode() const { return errorCode_; }
  // True when the stop check ended the text before its end.
  bool stopped() const { return stopped_; }

  // Once the text has been read to its end: how many lines it has, the
  // last one counted whether or not a line break ends it. Counted a block
  // at a time as the blocks come in, and only when asked for before the
  // first read.
  void countLines() { countingLines_ = true; }
  std::uint64_t lineCount() const { return lineBreaks_ + (unfinishedLine_ ? 1 : 0); }

 private:
  static constexpr int CarriageReturn = 13;
  static constexpr int CtrlZ = 26;
  static constexpr std::size_t BufferSize = 64 * 1024;

  // Takes a file just opened (null: it could not be).
  bool adopt(std::FILE* file);
  // Fills up to size bytes at to; fewer only where the text ended, failed or
  // was stopped, each of which ends the reading.
  std::size_t readBlock(unsigned char* to, std::size_t size);
  bool refill();
  void moveAndRefill();
  int translateSpecial(int c);
  // Feeds the buffered bytes up to a Ctrl-Z; false when the text ends there.
  bool feedBuffered(class Utf8Check& check) const;
  // Counts the lines of bytes that have just come in, up to a Ctrl-Z.
  void countLinesOf(const unsigned char* from, const unsigned char* to);
  void forgetLines();
  // Hands every block of the text up to a Ctrl-Z to feed until it returns
  // false, then goes back to the start; false when the text cannot be read
  // twice (or the way back failed).
  template <typename Feed>
  bool scanAndRewind(Feed feed);
  bool rewind();
  // The decoding side: the text's own bytes come from rawNext_ to rawEnd_,
  // read into raw_ (a block of BufferSize) for a file, and go into buffer_
  // as UTF-8.
  void decodeWith(std::unique_ptr<TextDecoder> decoder);
  bool refillDecoded(std::size_t kept);
  std::unique_ptr<TextDecoder> decoder_;
  std::unique_ptr<unsigned char[]> raw_;
  const unsigned char* rawNext_ = nullptr;
  const unsigned char* rawEnd_ = nullptr;
  bool rawEnded_ = false;

  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  // A file opened by name is asked whether it can be read twice only when
  // that is needed; most texts are decided by their first block.
  enum class Rewind { No, Yes, Unknown } canRewind_ = Rewind::No;
  bool ended_ = false;
  bool stopped_ = false;
  int errorCode_ = 0;
  StopCheck stop_;
  std::unique_ptr<unsigned char[]> buffer_;
  const unsigned char* next_ = nullptr;
  const unsigned char* end_ = nullptr;
  bool countingLines_ = false;
  // A Ctrl-Z has been counted up to: what follows it is no text.
  bool countedToEnd_ = false;
  bool unfinishedLine_ = false;
  std::uint64_t lineBreaks_ = 0;
};

class TextWriter {
 public:
  TextWriter() = default;
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Creates the file or empties an existing one; false (with errorCode set)
  // when it cannot be opened.
  bool open(const NativeChar* path);
#ifdef _WIN32
  // A path in the system's code page, as the C library takes it.
  bool open(const char* path);
#endif
  // Writes to a stream someone else owns (standard output); close flushes it
  // but leaves it open.
  void attach(std::FILE* stream);
  // Writes to a file the caller opened and hands over: close closes it.
  void adoptFile(std::FILE* file);
  // Appends to a string instead of a file.
  void attach(std::string* text);
  // Writes out what is buffered and closes the file; false when any write
  // failed. The error stays readable until the writer is opened again.
  bool close();
  // Kept over close() and open(), for every text written after. A stop
  // ends the writing as a failed write does (errorCode EINTR).
  void stopWhen(StopCheck check) { stop_ = std::move(check); }

  void put(int c) {
    if (c == LineFeed) {
      putByte(CarriageReturn);
    }
    putByte(c);
  }
  // Fixed markup: where this is inlined the length of the text is known,
  // and so is whether it holds a line end.
  void write(const char* text) { write(text, std::char_traits<char>::length(text)); }

  void write(const char* text, std::size_t length) {
    // With room for every byte twice over (each could be an LF), the
    // bytes go in without a check of the buffer's end. (No buffer yet, or
    // nothing to write: the careful way, which sets the buffer up.)
    if (static_cast<std::size_t>(end_ - next_) <= 2 * length) {
      for (std::size_t i = 0; i < length; ++i) put(static_cast<unsigned char>(text[i]));
      return;
    }
    // For fixed markup this test folds away and leaves one plain copy.
    if (std::memchr(text, LineFeed, length) == nullptr) {
      std::memcpy(next_, text, length);
      next_ += length;
      return;
    }
    // A local cursor: stores through it cannot be taken for stores to
    // next_ itself, so the loop keeps it in a register.
    unsigned char* to = next_;
    for (std::size_t i = 0; i < length; ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == LineFeed) *to++ = CarriageReturn;
      *to++ = c;
    }
    next_ = to;
  }

  // Room for at least size bytes (at most MaxReserve) at the cursor, for a
  // caller that writes them straight into the buffer, already translated
  // (every LF preceded by its CR), and hands back where it stopped through
  // commit.
  static constexpr std::size_t MaxReserve = 32 * 1024;
  unsigned char* reserve(std::size_t size) {
    if (static_cast<std::size_t>(end_ - next_) < size) flush();
    return next_;
  }
  std::size_t room() const { return static_cast<std::size_t>(end_ - next_); }
  void commit(unsigned char* at) { next_ = at; }
  // Takes the last bytes written back when they are exactly text (which
  // holds no LF) and still in the buffer; true when it did.
  bool dropTail(std::string_view text) {
    if (!buffer_ || static_cast<std::size_t>(next_ - buffer_.get()) < text.size()) return false;
    if (std::memcmp(next_ - text.size(), text.data(), text.size()) != 0) return false;
    next_ -= text.size();
    return true;
  }

  bool failed() const { return errorCode_ != 0; }
  int errorCode() const { return errorCode_; }

 private:
  static constexpr int LineFeed = 10;
  static constexpr int CarriageReturn = 13;
  // Pages are three or four times the size of their sources: a larger block
  // than the reader's halves the writes.
  static constexpr std::size_t BufferSize = 256 * 1024;

  void putByte(int c) {
    if (next_ == end_) flush();
    *next_++ = static_cast<unsigned char>(c);
  }
  bool adopt(std::FILE* file);
  void prepareBuffer();
  void flush();
  void writeBlock(const unsigned char* from, std::size_t count);

  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  std::string* text_ = nullptr;
  int errorCode_ = 0;
  StopCheck stop_;
  std::unique_ptr<unsigned char[]> buffer_;
  unsigned char* next_ = nullptr;
  unsigned char* end_ = nullptr;
};
