#include "engine/name_table.h"

#include <algorithm>
#include <cstring>

namespace {

// For the lookup of every word of every page: the first, middle and last
// bytes and the length, a few loads whatever the length; names that share
// them are told apart by the comparison.
std::uint64_t lookupHash(std::string_view name) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
  const std::size_t n = name.size();
  const std::uint64_t key = n == 0 ? 0
                                   : bytes[0] | static_cast<std::uint64_t>(bytes[n / 2]) << 8 |
                                         static_cast<std::uint64_t>(bytes[n - 1]) << 16 |
                                         static_cast<std::uint64_t>(bytes[n > 1 ? 1 : 0]) << 24 |
                                         static_cast<std::uint64_t>(n) << 32;
  return (key * 0x9E3779B97F4A7C15ull) >> 20;
}

}  // namespace

void NameTable::add(std::uint32_t file, const std::vector<Declaration>& declarations) {
  for (const Declaration& d : declarations) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
      prefix = prefix << 8 | (i < d.name.size() ? static_cast<unsigned char>(d.name[i]) : 0u);
    gathering_.push_back({prefix, d.name, {file, d.kind, d.line}});
  }
}

void NameTable::freeze() {
  // By name in byte order, then by place; the first of a line is kept.
  std::sort(gathering_.begin(), gathering_.end(), [](const Gathered& a, const Gathered& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (const int order = a.name.compare(b.name); order != 0) return order < 0;
    if (a.place.file != b.place.file) return a.place.file < b.place.file;
    if (a.place.line != b.place.line) return a.place.line < b.place.line;
    return a.place.kind < b.place.kind;
  });
  offsets_.reserve(gathering_.size() / 2 + 1);
  places_.reserve(gathering_.size());
  for (std::size_t i = 0; i < gathering_.size(); ++i) {
    const Gathered& g = gathering_[i];
    if (names_.empty() || names_.back() != g.name) {
      offsets_.push_back(static_cast<std::uint32_t>(places_.size()));
      names_.emplace_back(g.name);
    } else if (places_.back().file == g.place.file && places_.back().line == g.place.line) {
      continue;
    }
    places_.push_back(g.place);
  }
  offsets_.push_back(static_cast<std::uint32_t>(places_.size()));
  std::vector<Gathered>().swap(gathering_);
  std::size_t slots = 16;
  while (slots < names_.size() * 2) slots *= 2;
  slots_.assign(slots, None);
  mask_ = slots - 1;
  for (std::uint32_t id = 0; id < names_.size(); ++id) {
    std::size_t at = lookupHash(names_[id]) & mask_;
    while (slots_[at] != None) at = (at + 1) & mask_;
    slots_[at] = id;
  }
}

std::uint32_t NameTable::find(std::string_view name) const {
  if (slots_.empty()) return None;
  for (std::size_t at = lookupHash(name) & mask_; slots_[at] != None; at = (at + 1) & mask_) {
    const std::string& candidate = names_[slots_[at]];
    if (candidate.size() == name.size() && std::memcmp(candidate.data(), name.data(), name.size()) == 0)
      return slots_[at];
  }
  return None;
}
