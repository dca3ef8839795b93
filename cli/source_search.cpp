#include "cli/source_search.h"

#include <algorithm>

#include "cli/file_system.h"
#include "engine/char_classes.h"

namespace {

char folded(char c, bool ignoreCase) {
  return ignoreCase ? static_cast<char>(charclass::asciiLower(static_cast<unsigned char>(c))) : c;
}

bool endsWithFolded(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  std::string_view tail = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (folded(tail[i], true) != suffix[i]) return false;
  return true;
}

void search(const std::string& folder, const std::string& relative, const SourceFilter& filter, FolderSearch& result) {
  std::vector<FolderEntry> entries;
  if (int error = listFolder(folder, entries); error != 0) {
    result.unreadable.emplace_back(folder, error);
    return;
  }
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  for (const FolderEntry& entry : entries) {
    if (entry.kind != FolderEntry::Kind::File) continue;
    if (!filter.takes(relative + entry.name)) {
      if (!isPageName(entry.name)) ++result.passedOver;
    } else if (result.take) {
      result.take({joined(folder, entry.name), relative + entry.name});
    } else {
      result.found.push_back({joined(folder, entry.name), relative + entry.name});
    }
  }
  for (const FolderEntry& entry : entries) {
    if (entry.kind == FolderEntry::Kind::Folder)
      search(joined(folder, entry.name), relative + entry.name + "/", filter, result);
  }
}

}  // namespace

bool globMatches(std::string_view glob, std::string_view path, bool ignoreCase) {
  while (!glob.empty()) {
    if (glob.substr(0, 2) == "**") {
      std::string_view rest = glob.substr(2);
      if (!rest.empty() && rest[0] == '/' && globMatches(rest.substr(1), path, ignoreCase)) return true;
      for (std::size_t skip = 0; skip <= path.size(); ++skip)
        if (globMatches(rest, path.substr(skip), ignoreCase)) return true;
      return false;
    }
    if (glob[0] == '*') {
      std::string_view rest = glob.substr(1);
      for (std::size_t skip = 0; skip <= path.size(); ++skip) {
        if (globMatches(rest, path.substr(skip), ignoreCase)) return true;
        if (skip < path.size() && path[skip] == '/') break;
      }
      return false;
    }
    if (path.empty()) return false;
    if (glob[0] == '?' ? path[0] == '/' : folded(glob[0], ignoreCase) != folded(path[0], ignoreCase)) return false;
    glob.remove_prefix(1);
    path.remove_prefix(1);
  }
  return path.empty();
}

bool isSourceName(std::string_view name) {
  static constexpr std::string_view Extensions[] = {".c",   ".h",   ".cpp", ".hpp", ".cc",  ".hh",  ".cxx",
                                                    ".hxx", ".c++", ".h++", ".inl", ".ipp", ".tcc", ".java"};
  for (std::string_view extension : Extensions)
    if (endsWithFolded(name, extension)) return true;
  return false;
}

bool isPageName(std::string_view name) { return endsWithFolded(name, ".html") || endsWithFolded(name, ".htm"); }

bool SourceFilter::takes(const std::string& relative) const {
  std::string_view name = relative;
  name = name.substr(name.rfind('/') + 1);
  // Pages are never sources, whatever the patterns say: an output folder
  // inside the tree must not feed the next run.
  if (isPageName(name)) return false;
  bool taken = isSourceName(name);
  for (const std::string& glob : includes) taken = taken || globMatches(glob, relative, ignoreCase);
  for (const std::string& glob : excludes) taken = taken && !globMatches(glob, relative, ignoreCase);
  return taken;
}

void findSources(const std::string& folder, const SourceFilter& filter, FolderSearch& result) {
  search(folder, "", filter, result);
}
