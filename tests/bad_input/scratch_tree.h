#pragma once
// A folder tree of the test's own. Paths are narrow strings in the system's
// code page, as the program's own are; on Windows the calls here reach paths
// of any length, so that a test can lay out what the program must cope with.

#include <string>
#include <vector>

namespace scratch {

#ifdef _WIN32
constexpr char Separator = '\\';
#else
constexpr char Separator = '/';
#endif

class Tree {
 public:
  Tree();
  ~Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + Separator + name; }

 private:
  std::string path_;
};

// False when the folder could not be made (its parent must exist).
bool makeFolder(const std::string& path);
bool writeFile(const std::string& path, const std::string& bytes);
// The whole file, or nothing when it cannot be read.
bool readFile(const std::string& path, std::string& bytes);
bool isFolder(const std::string& path);
bool exists(const std::string& path);
void removeTree(const std::string& path);

// The converter keeps its names in UTF-8 on every system (its wmain turns
// the UTF-16 command line into UTF-8, and it prints names so), while these
// trees, like the engine's narrow calls that the dialog makes, hold them in
// the ANSI code page: a test crosses over where the real command line would.
std::string toConverter(const std::string& text);
std::string fromConverter(const std::string& text);

// Every entry below folder, as paths relative to it, folders ending in the
// separator, in name order: what a test compares before and after a run.
std::vector<std::string> listTree(const std::string& folder);

}  // namespace scratch
