#include "engine/name_table.h"

#include <algorithm>

namespace {

std::uint64_t digestOf(std::string_view text) {
  // FNV-1a: the same on every system, unlike std::hash.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

void NameTable::add(std::uint32_t file, const std::vector<Declaration>& declarations) {
  for (const Declaration& d : declarations) gathering_[d.name].push_back({file, d.kind, d.line});
}

void NameTable::freeze() {
  names_.reserve(gathering_.size());
  for (auto& entry : gathering_) names_.push_back(entry.first);
  std::sort(names_.begin(), names_.end());
  offsets_.reserve(names_.size() + 1);
  offsets_.push_back(0);
  for (const std::string& name : names_) {
    std::vector<Place>& found = gathering_[name];
    std::stable_sort(found.begin(), found.end(), [](const Place& a, const Place& b) {
      return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (i > 0 && found[i].file == found[i - 1].file && found[i].line == found[i - 1].line) continue;
      places_.push_back(found[i]);
    }
    offsets_.push_back(static_cast<std::uint32_t>(places_.size()));
    std::vector<Place>().swap(found);
  }
  gathering_.clear();
  std::size_t slots = 16;
  while (slots < names_.size() * 2) slots *= 2;
  slots_.assign(slots, None);
  mask_ = slots - 1;
  for (std::uint32_t id = 0; id < names_.size(); ++id) {
    std::size_t at = digestOf(names_[id]) & mask_;
    while (slots_[at] != None) at = (at + 1) & mask_;
    slots_[at] = id;
  }
}

std::uint32_t NameTable::find(std::string_view name) const {
  if (slots_.empty()) return None;
  for (std::size_t at = digestOf(name) & mask_; slots_[at] != None; at = (at + 1) & mask_)
    if (names_[slots_[at]] == name) return slots_[at];
  return None;
}
