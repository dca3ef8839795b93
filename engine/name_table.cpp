#include "engine/name_table.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// For the lookup of every word of every page: the name's bytes in at most
// two loads of eight (a longer name: its first and last eight and its
// length), mixed by multiplication.
std::uint64_t lookupHash(std::string_view name) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
  const std::size_t n = name.size();
  const auto load = [&](std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes + at, count);
    return value;
  };
  std::uint64_t a, b;
  if (n <= 8) {
    a = load(0, n);
    b = 0;
  } else if (n <= 16) {
    a = load(0, 8);
    b = load(8, n - 8);
  } else {
    a = load(0, 8);
    b = load(n - 8, 8);
  }
  const std::uint64_t h = (a ^ (static_cast<std::uint64_t>(n) << 56)) * 0x9E3779B97F4A7C15ull;
  return (h ^ (h >> 29) ^ (b * 0xC2B2AE3D27D4EB4Full)) * 0x165667B19E3779F9ull >> 16;
}

}  // namespace

void NameTable::add(std::uint32_t file, const std::vector<Declaration>& declarations) {
  for (const Declaration& d : declarations) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
      prefix = prefix << 8 | (i < d.name.size() ? static_cast<unsigned char>(d.name[i]) : 0u);
    gathering_.push_back({prefix, lookupHash(d.name), d.name, {file, d.kind, d.line}});
  }
}

void NameTable::freeze(unsigned threads) {
  // Each name once first (most are declared a few times, some thousands
  // of times), so that only the distinct names are sorted. The names are
  // shared out by their hash among the threads, each with a table of its
  // own; which thread took a name changes nothing of what follows, since
  // the ids come from the names' order.
  struct Distinct {
    std::uint64_t prefix;
    std::string_view name;
    std::uint32_t count;
  };
  const unsigned parts = std::max(1u, std::min(threads, 8u));
  const auto partOf = [parts](std::uint64_t hash) { return static_cast<unsigned>((hash >> 40) % parts); };
  std::vector<std::vector<Distinct>> partial(parts);
  std::vector<std::uint32_t> nameOf(gathering_.size());
  const auto group = [&](unsigned part) {
    std::size_t slots = 16;
    while (slots < gathering_.size() * 2 / parts + 16) slots *= 2;
    std::vector<std::uint32_t> table(slots, None);
    const std::size_t mask = slots - 1;
    std::vector<Distinct>& distinct = partial[part];
    for (std::size_t i = 0; i < gathering_.size(); ++i) {
      const Gathered& g = gathering_[i];
      if (partOf(g.hash) != part) continue;
      std::size_t at = g.hash & mask;
      while (table[at] != None && distinct[table[at]].name != g.name) at = (at + 1) & mask;
      if (table[at] == None) {
        table[at] = static_cast<std::uint32_t>(distinct.size());
        distinct.push_back({g.prefix, g.name, 0});
      }
      nameOf[i] = table[at];
      ++distinct[table[at]].count;
    }
  };
  if (parts == 1) {
    group(0);
  } else {
    std::vector<std::thread> pool;
    for (unsigned part = 0; part < parts; ++part) pool.emplace_back(group, part);
    for (std::thread& thread : pool) thread.join();
  }
  std::vector<std::uint32_t> base(parts + 1, 0);
  for (unsigned part = 0; part < parts; ++part)
    base[part + 1] = base[part] + static_cast<std::uint32_t>(partial[part].size());
  std::vector<Distinct> distinct;
  distinct.reserve(base[parts]);
  for (auto& one : partial) distinct.insert(distinct.end(), one.begin(), one.end());
  std::vector<std::vector<Distinct>>().swap(partial);
  for (std::size_t i = 0; i < gathering_.size(); ++i) nameOf[i] += base[partOf(gathering_[i].hash)];
  // The ids: the names in byte order.
  std::vector<std::uint32_t> order(distinct.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (distinct[a].prefix != distinct[b].prefix) return distinct[a].prefix < distinct[b].prefix;
    return distinct[a].name < distinct[b].name;
  });
  std::vector<std::uint32_t> idOf(distinct.size());
  std::vector<std::uint32_t> start(distinct.size() + 1, 0);
  for (std::uint32_t id = 0; id < order.size(); ++id) {
    idOf[order[id]] = id;
    start[id + 1] = start[id] + distinct[order[id]].count;
  }
  // Each name's places together, in the order found, then sorted by file
  // and line; the first of a line is kept.
  std::vector<Place> grouped(gathering_.size());
  {
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < gathering_.size(); ++i) grouped[fill[idOf[nameOf[i]]]++] = gathering_[i].place;
  }
  names_.reserve(distinct.size());
  offsets_.reserve(distinct.size() + 1);
  places_.reserve(grouped.size());
  for (std::uint32_t id = 0; id < order.size(); ++id) {
    names_.emplace_back(distinct[order[id]].name);
    offsets_.push_back(static_cast<std::uint32_t>(places_.size()));
    const auto first = grouped.begin() + start[id];
    const auto last = grouped.begin() + start[id + 1];
    std::sort(first, last, [](const Place& a, const Place& b) {
      if (a.file != b.file) return a.file < b.file;
      if (a.line != b.line) return a.line < b.line;
      return a.kind < b.kind;
    });
    for (auto at = first; at != last; ++at) {
      if (at != first && at->file == (at - 1)->file && at->line == (at - 1)->line) continue;
      places_.push_back(*at);
    }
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
