#include "cli/use_spool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>

#include "cli/file_system.h"

namespace {

// A buffer's bound: about 24 MiB of records and texts for each thread.
constexpr std::size_t MaxPending = 512 * 1024;
constexpr std::size_t MaxTexts = 16 * 1024 * 1024;

template <class Use>
auto keyOf(const Use& use) {
  return std::make_tuple(use.name, !use.declaration, use.file, use.line);
}

// A record as a run holds it: name, declaration, file, line, the text's
// length, the text.
constexpr std::size_t HeaderSize = 4 + 1 + 4 + 8 + 2;

}  // namespace

UseSpool::~UseSpool() {
  for (std::FILE* run : runs_) std::fclose(run);
}

void UseSpool::line(std::uint32_t file, std::uint64_t line, std::string_view html, const std::vector<Use>& uses) {
  const std::uint32_t at = static_cast<std::uint32_t>(texts_.size());
  const std::uint16_t length = static_cast<std::uint16_t>(std::min<std::size_t>(html.size(), 0xFFFF));
  texts_.append(html.substr(0, length));
  for (const Use& use : uses) pending_.push_back({use.name, use.declaration, file, line, at, length});
  if (pending_.size() >= MaxPending || texts_.size() >= MaxTexts) spill();
}

void UseSpool::spill() {
  if (pending_.empty()) return;
  std::sort(pending_.begin(), pending_.end(),
            [](const Pending& a, const Pending& b) { return keyOf(a) < keyOf(b); });
  std::string folder;
  int errorCode = 0;
  std::FILE* run = openScratchFile(errorCode, folder);
  if (run == nullptr) {
    if (errorCode_ == 0) errorCode_ = errorCode != 0 ? errorCode : EIO;
  } else {
    std::vector<char> block;
    block.reserve(1 << 20);
    bool ok = true;
    for (const Pending& p : pending_) {
      char header[HeaderSize];
      std::memcpy(header, &p.name, 4);
      header[4] = p.declaration ? 1 : 0;
      std::memcpy(header + 5, &p.file, 4);
      std::memcpy(header + 9, &p.line, 8);
      std::memcpy(header + 17, &p.textLength, 2);
      block.insert(block.end(), header, header + HeaderSize);
      block.insert(block.end(), texts_.data() + p.textAt, texts_.data() + p.textAt + p.textLength);
      if (block.size() >= (1 << 20)) {
        ok = ok && std::fwrite(block.data(), 1, block.size(), run) == block.size();
        block.clear();
      }
    }
    ok = ok && std::fwrite(block.data(), 1, block.size(), run) == block.size();
    if (!ok && errorCode_ == 0) errorCode_ = errno != 0 ? errno : EIO;
    runs_.push_back(run);
  }
  pending_.clear();
  texts_.clear();
}

int UseSpool::finish() {
  spill();
  for (std::FILE* run : runs_) {
    if (std::fflush(run) != 0 || std::fseek(run, 0, SEEK_SET) != 0)
      if (errorCode_ == 0) errorCode_ = errno != 0 ? errno : EIO;
  }
  return errorCode_;
}

UseMerge::UseMerge(std::vector<std::unique_ptr<UseSpool>>& spools) {
  for (auto& spool : spools)
    for (std::FILE* run : spool->runs_) readers_.push_back({run, {}, false});
  for (std::size_t i = 0; i < readers_.size(); ++i)
    if (read(readers_[i])) heap_.push_back(i);
  const auto later = [this](std::size_t a, std::size_t b) {
    return std::make_tuple(keyOf(readers_[b].head), b) < std::make_tuple(keyOf(readers_[a].head), a);
  };
  std::make_heap(heap_.begin(), heap_.end(), later);
}

bool UseMerge::read(Reader& reader) {
  char header[HeaderSize];
  const std::size_t got = std::fread(header, 1, HeaderSize, reader.file);
  if (got != HeaderSize) {
    if (got != 0 || std::ferror(reader.file)) errorCode_ = EIO;
    reader.live = false;
    return false;
  }
  UseRecord& r = reader.head;
  std::uint16_t length;
  std::memcpy(&r.name, header, 4);
  r.declaration = header[4] != 0;
  std::memcpy(&r.file, header + 5, 4);
  std::memcpy(&r.line, header + 9, 8);
  std::memcpy(&length, header + 17, 2);
  r.text.resize(length);
  if (length != 0 && std::fread(r.text.data(), 1, length, reader.file) != length) {
    errorCode_ = EIO;
    reader.live = false;
    return false;
  }
  reader.live = true;
  return true;
}

bool UseMerge::next(UseRecord& record) {
  if (heap_.empty()) return false;
  const auto later = [this](std::size_t a, std::size_t b) {
    return std::make_tuple(keyOf(readers_[b].head), b) < std::make_tuple(keyOf(readers_[a].head), a);
  };
  std::pop_heap(heap_.begin(), heap_.end(), later);
  const std::size_t at = heap_.back();
  std::swap(record, readers_[at].head);
  if (read(readers_[at]))
    std::push_heap(heap_.begin(), heap_.end(), later);
  else
    heap_.pop_back();
  return true;
}
