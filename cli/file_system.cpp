// What both systems' file code shares: paths taken apart and put together,
// and folders made a level at a time.

#include "cli/file_system.h"

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty() || isPathSeparator(folder.back())) return folder + name;
  return folder + PathSeparator + name;
}

std::string lastComponent(const std::string& path) {
  std::size_t at = path.size();
  while (at > 0 && !isPathSeparator(path[at - 1])) --at;
  return path.substr(at);
}

std::string folderPart(const std::string& path) { return path.substr(0, path.size() - lastComponent(path).size()); }

int makeFolders(const std::string& folder) {
  if (folder.empty() || isDirectory(folder)) return 0;
  std::string parent = folder;
  while (!parent.empty() && isPathSeparator(parent.back())) parent.pop_back();
  parent = folderPart(parent);
  // The root, or a drive on Windows ("C:"), is never made.
  if (!parent.empty() && parent != folder) {
    if (int error = makeFolders(parent); error != 0) return error;
  }
  return makeFolder(folder);
}
