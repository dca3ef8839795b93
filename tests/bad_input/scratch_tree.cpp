/*
 * Gives tests a scratch folder tree and the file calls to fill and inspect it. A Tree makes a
 * folder under the temporary folder, named from the process id and a counter, and deletes it with
 * everything below when it is destroyed. On Windows every call widens the narrow path from the
 * ANSI code page and adds the "\\?\" prefix; elsewhere the narrow path is used as it is. listInto
 * walks a folder recursively, and both removeTree and listTree are built on it. toConverter and
 * fromConverter carry names between these ANSI paths and the converter's text through ::narrow and
 * ::wide.
 */
#include "tests/bad_input/scratch_tree.h"

#include "cli/file_system.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace scratch {

namespace {

// Trailing separators are trimmed, but a lone root stays: "/tmp/" becomes "/tmp", while "/" stays
// "/".
std::string temporaryFolder() {
#ifdef _WIN32
  char buffer[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof buffer, buffer);
  // GetTempPathA returns 0 on failure, and a size larger than the buffer when the path does not
  // fit. Both give an empty string, and then the current folder is used.
  std::string folder(buffer, length > 0 && length < sizeof buffer ? length : 0);
  if (folder.empty()) folder = ".";
#else
  const char* variable = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to "/tmp".
  std::string folder = variable != nullptr && *variable != '\0' ? variable : "/tmp";
#endif
  while (folder.size() > 1 && folder.back() == Separator) folder.pop_back();
  return folder;
}

#ifdef _WIN32
// The test's own file calls go through the wide functions with the "\\?\"
// prefix, so that they reach paths longer than the narrow functions can: the
// program under test is the one that has to live with its narrow calls.
std::wstring acpWide(const std::string& text) {
  // A zero length is an error to MultiByteToWideChar, so empty text returns here.
  if (text.empty()) return {};
  // The first call only counts the characters and the second fills them in. Because the length is
  // passed explicitly, no terminating null is counted or written.
  const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

std::string acpNarrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
  return result;
}

std::wstring longWide(const std::string& path) { return L"\\\\?\\" + acpWide(path); }
#endif

// Together with Tree's counter, the id keeps folder names apart between test processes running at
// once and between Trees in one process.
int processId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

// The prefix is the path relative to the folder where the walk began. A folder that cannot be
// opened adds nothing, and a tree holding "a/b.c" gives "a/" and then "a/b.c".
void listInto(const std::string& folder, const std::string& prefix, std::vector<std::string>& names) {
#ifdef _WIN32
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((longWide(folder) + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = acpNarrow(entry.cFileName);
    if (name == "." || name == "..") continue;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      names.push_back(prefix + name + Separator);
      listInto(folder + Separator + name, prefix + name + Separator, names);
    } else {
      names.push_back(prefix + name);
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
#else
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return;
  while (dirent* entry = readdir(directory)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat status;
    std::string path = folder + Separator + name;
    // lstat does not follow links, so a link to a folder is listed as a plain entry. removeTree
    // then unlinks the link itself and leaves its target alone. An entry that lstat cannot read is
    // also listed as a plain entry.
    if (lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      names.push_back(prefix + name + Separator);
      listInto(path, prefix + name + Separator, names);
    } else {
      names.push_back(prefix + name);
    }
  }
  closedir(directory);
#endif
}

}  // namespace

std::string toConverter(const std::string& text) {
#ifdef _WIN32
  return ::narrow(acpWide(text).c_str());
#else
  return text;
#endif
}

std::string fromConverter(const std::string& text) {
#ifdef _WIN32
  return acpNarrow(::wide(text));
#else
  return text;
#endif
}

// The static atomic counter is shared by every Tree and starts at 0, giving for example
// "/tmp/chromark-bad-4242-0". Any leftover folder with that name is removed before the folder is
// made.
Tree::Tree() {
  static std::atomic<unsigned> counter{0};
  path_ =
      temporaryFolder() + Separator + "chromark-bad-" + std::to_string(processId()) + "-" + std::to_string(counter++);
  removeTree(path_);
  makeFolder(path_);
}

Tree::~Tree() { removeTree(path_); }

bool makeFolder(const std::string& path) {
#ifdef _WIN32
  return CreateDirectoryW(longWide(path).c_str(), nullptr) != 0;
#else
  return mkdir(path.c_str(), 0777) == 0;
#endif
}

// On Windows the bytes go out in chunks of at most 1 << 24 bytes, since WriteFile takes a DWORD
// count. A 50 MiB source takes four calls, and the loop stops at the first short write.
// CREATE_ALWAYS and "wb" both truncate an existing file.
bool writeFile(const std::string& path, const std::string& bytes) {
#ifdef _WIN32
  HANDLE file =
      CreateFileW(longWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool written = true;
  for (std::size_t done = 0; done < bytes.size() && written;) {
    DWORD count = 0;
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 24));
    written = WriteFile(file, bytes.data() + done, chunk, &count, nullptr) != 0 && count == chunk;
    done += count;
  }
  return CloseHandle(file) != 0 && written;
#else
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
#endif
}

// On Windows the loop ends on a zero-byte read, which is end of file, or on a failed call. read
// tells which of the two it was. On other systems ferror makes the same distinction after fread
// returns 0.
bool readFile(const std::string& path, std::string& bytes) {
  bytes.clear();
#ifdef _WIN32
  HANDLE file = CreateFileW(longWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char block[65536];
  DWORD count = 0;
  bool read = true;
  while ((read = ReadFile(file, block, sizeof block, &count, nullptr) != 0) && count > 0) bytes.append(block, count);
  CloseHandle(file);
  return read;
#else
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char block[65536];
  std::size_t count;
  while ((count = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, count);
  bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read;
#endif
}

// stat follows links while exists uses lstat, so a dangling link exists but is not a folder.
bool isFolder(const std::string& path) {
#ifdef _WIN32
  DWORD attributes = GetFileAttributesW(longWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
#endif
}

bool exists(const std::string& path) {
#ifdef _WIN32
  return GetFileAttributesW(longWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
#endif
}

// Sorting in reverse puts every entry before the folder that holds it: "a/", "a/b.c" and "c"
// become "c", "a/b.c", "a/". Failures are not reported, so a missing path simply removes nothing.
void removeTree(const std::string& path) {
  std::vector<std::string> below;
  listInto(path, "", below);
  // Deepest first, so every folder is empty when its turn comes.
  std::sort(below.begin(), below.end(), [](const std::string& a, const std::string& b) { return a > b; });
  for (const std::string& name : below) {
    std::string full = path + Separator + name;
    // A folder's name carries the trailing separator, which is dropped here to give the folder's
    // own path.
    if (full.back() == Separator) full.pop_back();
#ifdef _WIN32
    if (name.back() == Separator)
      RemoveDirectoryW(longWide(full).c_str());
    else
      DeleteFileW(longWide(full).c_str());
#else
    if (name.back() == Separator)
      rmdir(full.c_str());
    else
      unlink(full.c_str());
#endif
  }
#ifdef _WIN32
  RemoveDirectoryW(longWide(path).c_str());
#else
  rmdir(path.c_str());
#endif
}

// The sort makes two snapshots comparable whatever order the directory reads return.
std::vector<std::string> listTree(const std::string& folder) {
  std::vector<std::string> names;
  listInto(folder, "", names);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace scratch
