// chromark-tree-floor: the floor of converting a tree, the least any
// converter of it must do. For every source below a folder that has its page
// beside it, it reads the source and writes a file of the page's bytes beside
// it (SOURCE.floor), block by block as cat would, one file after another:
//
//     chromark-tree-floor FOLDER
//
// The benchmark script runs it under chromark-measure after the converter
// has made the pages, and removes the .floor files afterwards.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::size_t BlockSize = 128 * 1024;

bool isSource(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".c" || extension == ".cpp" || extension == ".h" || extension == ".java";
}

// Reads the whole file; with `to` open, writes every block there as well.
bool copy(const std::string& from, int to, std::vector<char>& block) {
  const int in = open(from.c_str(), O_RDONLY);
  if (in < 0) return false;
  ssize_t count;
  while ((count = read(in, block.data(), block.size())) > 0) {
    if (to >= 0 && write(to, block.data(), static_cast<std::size_t>(count)) != count) {
      close(in);
      return false;
    }
  }
  close(in);
  return count == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: chromark-tree-floor FOLDER\n", stderr);
    return 2;
  }
  std::vector<char> block(BlockSize);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
    if (!entry.is_regular_file() || !isSource(entry.path())) continue;
    const std::string source = entry.path().string();
    const std::string page = source + ".html";
    if (access(page.c_str(), F_OK) != 0) continue;
    // A new file each time, the old one removed first, as the converter
    // puts a new page in place of the old: an existing file emptied and
    // written again is one that ext4 writes out at its close.
    const std::string floor = source + ".floor";
    unlink(floor.c_str());
    const int out = open(floor.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || !copy(source, -1, block) || !copy(page, out, block) || close(out) != 0) {
      std::fprintf(stderr, "chromark-tree-floor: cannot copy %s\n", source.c_str());
      return 1;
    }
  }
  return 0;
}
