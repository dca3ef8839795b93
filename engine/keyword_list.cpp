#include "engine/keyword_list.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/text_stream.h"

namespace {

constexpr int GrowthStep = 8;
// In Java mode this line divides the keywords from the class names.
constexpr const char* ClassSeparator = "//class";

// One line of at most MaxLineLength characters, its LF included when it fits,
// like fgets into a 512-byte buffer. False at the end of the text.
bool readLine(TextReader& text, char (&line)[MaxLineLength + 1]) {
  int length = 0;
  while (length < MaxLineLength) {
    int c = text.get();
    if (c == TextReader::EndOfText) break;
    line[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  line[length] = '\0';
  return length > 0;
}

void removeLineFeed(char* line) {
  std::size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
}

// The list being filled, with the capacity of its array.
struct Filling {
  KeywordList* list;
  int capacity;
};

void startEmpty(Filling& filling) {
  filling.list->release();
  filling.list->items = new char*[GrowthStep];
  filling.capacity = GrowthStep;
}

void append(Filling& filling, const char* entry) {
  KeywordList& list = *filling.list;
  if (list.count == filling.capacity) {
    char** grown = new char*[filling.capacity + GrowthStep];
    std::copy(list.items, list.items + list.count, grown);
    delete[] list.items;
    list.items = grown;
    filling.capacity += GrowthStep;
  }
  std::size_t size = std::strlen(entry) + 1;
  char* copy = new char[size];
  std::memcpy(copy, entry, size);
  list.items[list.count++] = copy;
}

void sortEntries(KeywordList& list) {
  std::sort(list.items, list.items + list.count, [](const char* a, const char* b) { return compareEntries(a, b) < 0; });
}

}  // namespace

KeywordList::KeywordList(KeywordList&& other) noexcept
    : items(std::exchange(other.items, nullptr)), count(std::exchange(other.count, 0)) {}

KeywordList& KeywordList::operator=(KeywordList&& other) noexcept {
  if (this != &other) {
    release();
    items = std::exchange(other.items, nullptr);
    count = std::exchange(other.count, 0);
  }
  return *this;
}

void KeywordList::release() {
  for (std::int32_t i = 0; i < count; ++i) delete[] items[i];
  delete[] items;
  items = nullptr;
  count = 0;
}

bool trimSpaces(char* line) {
  std::size_t length = std::strlen(line);
  std::size_t first = 0;
  while (first < length && line[first] == ' ') ++first;
  if (first == length) {
    line[0] = '\0';
    return true;
  }
  std::size_t last = length - 1;
  while (line[last] == ' ') --last;
  std::size_t kept = last - first + 1;
  // An entry has room for 255 characters. A longer one is dropped whole:
  // cut short it could match a word it never named.
  if (kept > static_cast<std::size_t>(MaxEntryLength)) return false;
  std::memmove(line, line + first, kept);
  line[kept] = '\0';
  return true;
}

int compareEntries(const char* a, const char* b) {
  const auto* left = reinterpret_cast<const unsigned char*>(a);
  const auto* right = reinterpret_cast<const unsigned char*>(b);
  while (*left == *right && *left != 0) {
    ++left;
    ++right;
  }
  if (*left < *right) return -1;
  return *left > *right ? 1 : 0;
}

int contains(const KeywordList& list, const char* word) {
  std::int32_t low = 0;
  std::int32_t high = list.count;
  while (low < high) {
    std::int32_t middle = low + (high - low) / 2;
    int order = compareEntries(word, list.items[middle]);
    if (order == 0) return 1;
    if (order < 0)
      high = middle;
    else
      low = middle + 1;
  }
  return 0;
}

WordTable::WordTable(const KeywordList& keywords, const KeywordList& classNames) {
  // At most a quarter full, so that a probe for a word that is no entry
  // (most words of a source) meets an empty slot at once.
  std::size_t size = 16;
  while (size < 4 * (static_cast<std::size_t>(keywords.count) + static_cast<std::size_t>(classNames.count))) size *= 2;
  slots_.resize(size);
  mask_ = size - 1;
  add(keywords, WordKind::Keyword);
  add(classNames, WordKind::ClassName);
}

void WordTable::add(const KeywordList& list, WordKind kind) {
  for (std::int32_t i = 0; i < list.count; ++i) {
    const char* text = list.items[i];
    const std::size_t length = std::strlen(text);
    // An empty entry is no word; an entry already there keeps its kind.
    if (length == 0 || find(text, length) != WordKind::Plain) continue;
    const std::uint32_t hash = hashOf(text, length);
    std::size_t at = hash & mask_;
    while (slots_[at].text != nullptr) at = (at + 1) & mask_;
    slots_[at] = Slot{text, static_cast<std::uint32_t>(length), hash, kind};
  }
}

void readKeywordText(KeywordList& keywords, KeywordList& classNames, TextReader& text, Language language) {
  Filling keywordFilling{&keywords, 0};
  Filling classFilling{&classNames, 0};
  startEmpty(keywordFilling);
  startEmpty(classFilling);

  Filling* filling = &keywordFilling;
  char line[MaxLineLength + 1];
  while (readLine(text, line)) {
    removeLineFeed(line);
    if (line[0] == '\0') continue;
    if (!trimSpaces(line)) continue;
    if (language == Language::Java && std::strcmp(line, ClassSeparator) == 0) {
      filling = &classFilling;
      continue;
    }
    append(*filling, line);
  }

  sortEntries(keywords);
  sortEntries(classNames);
}
