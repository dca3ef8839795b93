#include "cli/run_index.h"

#include <algorithm>
#include <filesystem>

#include "cli/file_system.h"
#include "cli/stop_signals.h"
#include "cli/whole_file.h"
#include "engine/char_classes.h"
#include "engine/text_stream.h"

namespace {

constexpr const char* IndexName = "index.html";

// What the folder is called, also when it is given as "." or "out/": the
// last name of its absolute path; the path as given when it has none (a
// root).
std::string folderTitle(const std::string& folder) {
#ifdef _WIN32
  // Through UTF-16: a narrow path would be read in the ANSI code page.
  const std::filesystem::path given(wide(folder));
#else
  const std::filesystem::path given(folder);
#endif
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(given, error);
  if (error) path = given;
  path = path.lexically_normal();
  if (!path.has_filename()) path = path.parent_path();
  if (path.filename().empty()) return folder;
#ifdef _WIN32
  return narrow(path.filename().wstring().c_str());
#else
  return path.filename().string();
#endif
}

bool sameName(const std::string& a, const std::string& b) {
  if (!NamesIgnoreCase) return a == b;
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return charclass::asciiLower(static_cast<unsigned char>(x)) == charclass::asciiLower(static_cast<unsigned char>(y));
  });
}

}  // namespace

RunIndex::RunIndex(const std::string& outputDir)
    : prefix_(joined(outputDir, "")), path_(joined(outputDir, IndexName)), title_(folderTitle(outputDir)) {}

bool RunIndex::isIndex(const std::string& page) const { return sameName(page, path_); }

IndexEntry RunIndex::entryFor(const std::string& page, Language language, std::uint64_t lines,
                              std::uint64_t size) const {
  std::string below = page.compare(0, prefix_.size(), prefix_) == 0 ? page.substr(prefix_.size()) : page;
  // Links take '/' only; on Windows both separators are one.
  if (PathSeparator != '/')
    std::replace_if(
        below.begin(), below.end(), [](char c) { return isPathSeparator(c); }, '/');
  return {std::move(below), language, lines, size};
}

RunIndex::WayBack RunIndex::wayBackFrom(const std::string& page) const {
  const std::string below = entryFor(page, Language::C, 0, 0).page;
  WayBack way{"", title_};
  std::size_t slash = below.rfind('/');
  if (slash != std::string::npos) way.folder += "/" + below.substr(0, slash);
  for (char c : below)
    if (c == '/') way.href += "../";
  way.href += IndexName;
  return way;
}

int RunIndex::write(std::vector<IndexEntry>& entries, bool names) const {
  entries.erase(std::remove_if(entries.begin(), entries.end(), [](const IndexEntry& e) { return e.page.empty(); }),
                entries.end());
  const std::string page = indexPage(title_, entries, names);
  // A request to stop is no failure of the index's: the caller says nothing.
  const int error = writeWholeFile(path_, page, [] { return StopSignals::received() != 0; });
  return StopSignals::received() != 0 ? 0 : error;
}
