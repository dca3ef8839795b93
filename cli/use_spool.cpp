/*
 * Uses pile up in a spool as fixed records plus one shared text buffer. When either bound is
 * reached, spill sorts them by name, putting each name's declarations first, and writes them as a
 * run, either to a scratch file or, for the last small one, kept in memory. Each run notes the
 * byte offset where each names page begins, so a UseMerge built for a page range reads only that
 * slice of every run. The merge keeps one head record per reader in a min-heap and hands records
 * out in keyOf order.
 */
#include "cli/use_spool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>

#include "cli/file_system.h"
#include "engine/name_table.h"

namespace {

// A buffer's bound: about 24 MiB of records and texts for each thread.
constexpr std::size_t MaxPending = 512 * 1024;
constexpr std::size_t MaxTexts = 16 * 1024 * 1024;
// What a merge reads of a run at a time.
constexpr std::size_t ReadBlock = 128 * 1024;

// Because false sorts before true, "!declaration" puts a name's declarations ahead of its other
// uses.
template <class Use>
auto keyOf(const Use& use) {
  return std::make_tuple(use.name, !use.declaration, use.file, use.line);
}

int seekTo(std::FILE* file, std::uint64_t at) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<__int64>(at), SEEK_SET);
#else
  return fseeko(file, static_cast<off_t>(at), SEEK_SET);
#endif
}

// A record as a run holds it: name, declaration, file, line, the text's
// length, the text.
constexpr std::size_t HeaderSize = 4 + 1 + 4 + 8 + 2;

}  // namespace

UseSpool::~UseSpool() {
  for (auto& run : runs_)
    if (run->file != nullptr) std::fclose(run->file);
}

void UseSpool::line(std::uint32_t file, std::uint64_t line, std::string_view html, const std::vector<Use>& uses) {
  const std::uint32_t at = static_cast<std::uint32_t>(texts_.size());
  // Text longer than 65535 bytes is cut to that length, and all uses of the line share one copy of
  // it at offset "at".
  const std::uint16_t length = static_cast<std::uint16_t>(std::min<std::size_t>(html.size(), 0xFFFF));
  texts_.append(html.substr(0, length));
  for (const Use& use : uses) pending_.push_back({use.name, use.declaration, file, line, at, length});
  // The bounds are checked only after the line is added, so a buffer may pass them by one line's
  // uses and text.
  if (pending_.size() >= MaxPending || texts_.size() >= MaxTexts) spill();
}

void UseSpool::spill(bool inMemory) {
  if (pending_.empty()) return;
  // By name, a name's declarations before its other uses: the lines came
  // in the order of files and lines, which a stable sort by that key alone
  // keeps (three passes of a radix sort, eleven bits each).
  {
    const auto key = [](const Pending& p) {
      // The key is the name doubled, plus 0 for a declaration or 1 for any other use: name 5 gives
      // 10 or 11. Its 33 bits are exactly three 11-bit digits.
      return static_cast<std::uint64_t>(p.name) << 1 | (p.declaration ? 0u : 1u);
    };
    std::vector<Pending> other(pending_.size());
    for (int shift = 0; shift < 33; shift += 11) {
      // Each count sits one slot higher, so the prefix sums give each digit's first position. The
      // passes place records in input order, which keeps the sort stable, and the swap leaves each
      // pass's result in pending_.
      std::vector<std::size_t> count((1u << 11) + 1, 0);
      for (const Pending& p : pending_) ++count[((key(p) >> shift) & 0x7FF) + 1];
      for (std::size_t i = 1; i < count.size(); ++i) count[i] += count[i - 1];
      for (const Pending& p : pending_) other[count[(key(p) >> shift) & 0x7FF]++] = p;
      pending_.swap(other);
    }
  }
  std::FILE* file = nullptr;
  if (!inMemory) {
    std::string folder;
    int errorCode = 0;
    file = openScratchFile(errorCode, folder);
    // Only the first error is kept, and the buffer's uses are dropped.
    if (file == nullptr) {
      if (errorCode_ == 0) errorCode_ = errorCode != 0 ? errorCode : EIO;
      pending_.clear();
      texts_.clear();
      return;
    }
  }
  auto run = std::make_unique<Run>();
  run->file = file;
  run->starts.reserve(pages_ + 1);
  std::vector<char> block;
  std::size_t whole = 0;
  if (inMemory)
    for (const Pending& p : pending_) whole += HeaderSize + p.textLength;
  block.reserve(inMemory ? whole : std::size_t{1} << 20);
  std::uint64_t offset = 0;
  bool ok = true;
  for (const Pending& p : pending_) {
    const std::uint32_t page = NameTable::pageOf(p.name);
    while (run->starts.size() <= page) run->starts.push_back(offset);
    // 19 bytes in native byte order, laid out at the same offsets that UseMerge::read uses to
    // decode them.
    char header[HeaderSize];
    std::memcpy(header, &p.name, 4);
    header[4] = p.declaration ? 1 : 0;
    std::memcpy(header + 5, &p.file, 4);
    std::memcpy(header + 9, &p.line, 8);
    std::memcpy(header + 17, &p.textLength, 2);
    block.insert(block.end(), header, header + HeaderSize);
    block.insert(block.end(), texts_.data() + p.textAt, texts_.data() + p.textAt + p.textLength);
    offset += HeaderSize + p.textLength;
    // A file run is written out in pieces of about 1 MiB. An in-memory run keeps the whole block,
    // which was reserved to its exact size above.
    if (file != nullptr && block.size() >= (1 << 20)) {
      ok = ok && std::fwrite(block.data(), 1, block.size(), file) == block.size();
      block.clear();
    }
  }
  while (run->starts.size() <= pages_) run->starts.push_back(offset);
  if (file == nullptr) {
    run->memory = std::move(block);
  } else {
    ok = ok && std::fwrite(block.data(), 1, block.size(), file) == block.size();
    if ((!ok || std::fflush(file) != 0) && errorCode_ == 0) errorCode_ = errno != 0 ? errno : EIO;
  }
  runs_.push_back(std::move(run));
  pending_.clear();
  texts_.clear();
}

int UseSpool::finish() {
  // A small last run stays in memory (a small tree makes no scratch file);
  // a large one is written out, as a copy of it beside the buffer would
  // double the buffer's memory.
  constexpr std::size_t SmallRun = 1 << 20;
  // The run is small when its texts are under 1 MiB and it holds fewer than 65536 records.
  spill(texts_.size() < SmallRun && pending_.size() < SmallRun / 16);
  return errorCode_;
}

UseMerge::UseMerge(std::vector<std::unique_ptr<UseSpool>>& spools, std::uint32_t first, std::uint32_t last) {
  for (auto& spool : spools)
    for (auto& run : spool->runs_) {
      // Indexes are clamped to the last entry of starts. A run with no bytes in the range gets no
      // reader.
      const std::uint64_t at = run->starts[std::min<std::size_t>(first, run->starts.size() - 1)];
      const std::uint64_t end = run->starts[std::min<std::size_t>(last, run->starts.size() - 1)];
      if (at < end) readers_.push_back({run.get(), at, end, {}, 0, 0, {}});
    }
  for (std::size_t i = 0; i < readers_.size(); ++i)
    if (read(readers_[i])) heap_.push_back(i);
  // The inverted comparison turns std's max-heap into a min-heap. Ties on the key go to the lower
  // reader index, which means earlier spools and earlier runs come first.
  const auto later = [this](std::size_t a, std::size_t b) {
    return std::make_tuple(keyOf(readers_[b].head), b) < std::make_tuple(keyOf(readers_[a].head), a);
  };
  std::make_heap(heap_.begin(), heap_.end(), later);
}

// Returns false when the reader's range ends before size bytes are read. A memory run is copied
// straight from its block, so next and filled stay 0.
bool UseMerge::take(Reader& reader, void* to, std::size_t size) {
  char* out = static_cast<char*>(to);
  while (size > 0) {
    if (reader.next == reader.filled) {
      const std::uint64_t left = reader.end - reader.at;
      if (left == 0) return false;
      if (reader.run->file == nullptr) {
        // A run in memory: read where it lies.
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, size));
        std::memcpy(out, reader.run->memory.data() + reader.at, piece);
        reader.at += piece;
        out += piece;
        size -= piece;
        continue;
      }
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, ReadBlock));
      reader.buffer.resize(want);
      // The run's mutex is held only for the seek and the read. Each fill seeks again because
      // other threads' readers move the same FILE.
      std::lock_guard<std::mutex> hold(reader.run->reading);
      if (seekTo(reader.run->file, reader.at) != 0 ||
          std::fread(reader.buffer.data(), 1, want, reader.run->file) != want) {
        errorCode_ = EIO;
        return false;
      }
      reader.at += want;
      reader.next = 0;
      reader.filled = want;
    }
    const std::size_t piece = std::min(size, reader.filled - reader.next);
    std::memcpy(out, reader.buffer.data() + reader.next, piece);
    reader.next += piece;
    out += piece;
    size -= piece;
  }
  return true;
}

bool UseMerge::read(Reader& reader) {
  char header[HeaderSize];
  // A clean end of the range returns false without an error. A text cut short sets EIO.
  if (!take(reader, header, HeaderSize)) return false;
  UseRecord& r = reader.head;
  std::uint16_t length;
  std::memcpy(&r.name, header, 4);
  r.declaration = header[4] != 0;
  std::memcpy(&r.file, header + 5, 4);
  std::memcpy(&r.line, header + 9, 8);
  std::memcpy(&length, header + 17, 2);
  r.text.resize(length);
  if (length != 0 && !take(reader, r.text.data(), length)) {
    errorCode_ = EIO;
    return false;
  }
  return true;
}

bool UseMerge::next(UseRecord& record) {
  if (heap_.empty()) return false;
  const auto later = [this](std::size_t a, std::size_t b) {
    return std::make_tuple(keyOf(readers_[b].head), b) < std::make_tuple(keyOf(readers_[a].head), a);
  };
  std::pop_heap(heap_.begin(), heap_.end(), later);
  const std::size_t at = heap_.back();
  // The swap hands over the head's text without copying it. What record held becomes the reader's
  // head, and read then overwrites it.
  std::swap(record, readers_[at].head);
  // A reader whose range is used up leaves the heap.
  if (read(readers_[at]))
    std::push_heap(heap_.begin(), heap_.end(), later);
  else
    heap_.pop_back();
  return true;
}
