/*
 * Walks a folder tree depth first and decides for each entry whether it becomes a source, is
 * passed over with a counted reason, or is a folder to enter. SourceFilter's patterns record their
 * matches as a side effect, so the order of the excluded and included calls decides which patterns
 * are later reported as matching nothing. PassedOver adds up the counts and renders them as one
 * line.
 */
#include "cli/source_search.h"

#include <algorithm>

#include "cli/stop_signals.h"
#include "engine/char_classes.h"

namespace {

// suffix must already be lowercase, because only name's characters are folded.
bool endsWithFolded(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  std::string_view tail = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (charclass::asciiLower(static_cast<unsigned char>(tail[i])) != static_cast<unsigned char>(suffix[i]))
      return false;
  return true;
}

// Every pattern is tried, even when one has already decided, so that none is
// reported as matching nothing when it would have matched.
bool anyMatches(std::vector<SourceFilter::Pattern>& patterns, std::string_view relative, bool folder,
                bool everythingInside) {
  bool any = false;
  for (SourceFilter::Pattern& each : patterns) {
    // A pattern that has already matched is not tried again once the result is true, since that
    // would change nothing.
    if (any && each.matched) continue;
    // With everythingInside, a folder also counts as matched when the pattern covers everything in
    // it, which lets excluded skip the whole folder.
    if (each.pattern.matches(relative, folder) || (everythingInside && each.pattern.coversEverythingIn(relative))) {
      each.matched = true;
      any = true;
    }
  }
  return any;
}

// includedAbove: an --include matched a folder this one lies in.
void search(const std::string& folder, const std::string& relative, bool includedAbove, SourceFilter& filter,
            FolderSearch& result) {
  // Checked once per folder, so a stop ends the walk at the next folder entered; sources already
  // taken stay taken.
  if (StopSignals::received() != 0) return;
  std::vector<FolderEntry> entries;
  if (int error = listFolder(folder, entries); error != 0) {
    result.unreadable.emplace_back(folder, error);
    return;
  }
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  for (FolderEntry& entry : entries) {
    if (entry.kind == FolderEntry::Kind::Folder) continue;
    std::string path = relative + entry.name;
    if (isPageName(entry.name)) {
      // Never a source, whatever the patterns say; but a pattern that
      // names pages did match something.
      filter.excluded(path, false);
      filter.included(path, false);
      continue;
    }
    // Exclusion wins. An excluded file is counted as excluded, and included is never called for
    // it, so an --include that names only excluded files stays unmatched.
    if (filter.excluded(path, false)) {
      ++result.passedOver.excluded;
    } else if (entry.kind == FolderEntry::Kind::Other) {
      ++result.passedOver.notOrdinary;
    } else if (filter.included(path, false) || includedAbove || isSourceName(entry.name)) {
      FoundSource found{joined(folder, entry.name), std::move(path), entry.identity};
      if (result.take)
        result.take(std::move(found));
      else
        result.found.push_back(std::move(found));
    } else {
      ++result.passedOver.withoutKnownExtension;
    }
  }
  for (const FolderEntry& entry : entries) {
    if (entry.kind != FolderEntry::Kind::Folder) continue;
    std::string path = relative + entry.name;
    if (filter.excluded(path, true)) {
      ++result.passedOver.excludedFolders;
      continue;
    }
    // Exclusion is checked first, so an excluded folder is never entered even if an --include
    // names it.
    bool included = filter.included(path, true) || includedAbove;
    search(joined(folder, entry.name), path + "/", included, filter, result);
  }
}

}  // namespace

bool isSourceName(std::string_view name) {
  static constexpr std::string_view Extensions[] = {".c",   ".h",   ".cpp", ".hpp", ".cc",  ".hh",  ".cxx",
                                                    ".hxx", ".c++", ".h++", ".inl", ".ipp", ".tcc", ".java"};
  for (std::string_view extension : Extensions)
    if (endsWithFolded(name, extension)) return true;
  return false;
}

bool isPageName(std::string_view name) { return endsWithFolded(name, ".html") || endsWithFolded(name, ".htm"); }

bool SourceFilter::excluded(std::string_view relative, bool folder) {
  return anyMatches(excludes, relative, folder, folder);
}

bool SourceFilter::included(std::string_view relative, bool folder) {
  return anyMatches(includes, relative, folder, false);
}

PassedOver& PassedOver::operator+=(const PassedOver& more) {
  withoutKnownExtension += more.withoutKnownExtension;
  excluded += more.excluded;
  notOrdinary += more.notOrdinary;
  namedTwice += more.namedTwice;
  excludedFolders += more.excludedFolders;
  return *this;
}

std::string PassedOver::summary() const {
  auto count = [](std::size_t number, const char* one, const char* many) {
    return std::to_string(number) + " " + (number == 1 ? one : many);
  };
  std::string parts;
  auto add = [&](std::size_t number, const char* one, const char* many) {
    if (number == 0) return;
    parts += (parts.empty() ? "" : ", ") + count(number, one, many);
  };
  add(withoutKnownExtension, "without a known extension", "without a known extension");
  add(excluded, "excluded", "excluded");
  add(notOrdinary, "not an ordinary file", "not ordinary files");
  add(namedTwice, "named twice", "named twice");
  std::string text;
  // For example, 1 file without a known extension and 3 excluded folders give "1 file passed over:
  // 1 without a known extension; 3 folders excluded". Folders alone give "3 folders excluded",
  // with no leading "; ".
  if (files() > 0) text = count(files(), "file", "files") + " passed over: " + parts;
  if (excludedFolders > 0)
    text += (text.empty() ? "" : "; ") + count(excludedFolders, "folder", "folders") + " excluded";
  return text;
}

void findSources(const std::string& folder, SourceFilter& filter, FolderSearch& result) {
  // The top folder has an empty relative path, so the paths of its entries start with their own
  // names, and no folder above it is included.
  search(folder, "", false, filter, result);
}
