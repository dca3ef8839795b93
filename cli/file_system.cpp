#include "cli/file_system.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "engine/char_classes.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr char Separator = '\\';
#else
constexpr char Separator = '/';
#endif

bool endsWith(const std::string& name, const char* suffix) {
  std::string tail(suffix);
  if (name.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (charclass::asciiLower(static_cast<unsigned char>(name[name.size() - tail.size() + i])) != tail[i]) return false;
  }
  return true;
}

std::string joined(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '/' || folder.back() == Separator)) return folder + name;
  return folder + Separator + name;
}

#ifdef _WIN32
int errnoFromWindows(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EIO;
  }
}

#endif

// A folder's sources in name order, then its subfolders' in name order, so
// that the pages are listed the same way on every system.
void addInNameOrder(const std::string& folder, std::vector<std::string>& files, std::vector<std::string>& folders,
                    std::vector<std::string>& found) {
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const std::string& name : files) found.push_back(joined(folder, name));
  for (const std::string& name : folders) findSources(joined(folder, name), found);
}

}  // namespace

#ifdef _WIN32
// Paths stay narrow strings in the ANSI code page, as everywhere in the
// program, but reach the system through the W functions: the A functions
// refuse a path longer than MAX_PATH that the C runtime's fopen still opens,
// and then a written page could not be moved into place nor its temporary
// file removed.
std::wstring wide(const std::string& path) {
  int length = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), text.data(), length);
  return text;
}

std::string narrow(const wchar_t* name) {
  int length = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
  WideCharToMultiByte(CP_ACP, 0, name, -1, text.data(), length, nullptr, nullptr);
  return text;
}
#endif

std::string temporaryNameFor(const std::string& path) {
#ifdef _WIN32
  const unsigned process = static_cast<unsigned>(_getpid());
#else
  static const unsigned process = static_cast<unsigned>(getpid());
#endif
  static std::atomic<unsigned> counter{0};
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".%u-%u.tmp", process, counter++);
  return path + suffix;
}

bool isSourceName(const std::string& name) {
  return endsWith(name, ".c") || endsWith(name, ".cpp") || endsWith(name, ".h") || endsWith(name, ".java");
}

#ifdef _WIN32

bool isDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesW(wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::uint64_t fileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void findSources(const std::string& folder, std::vector<std::string>& found) {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(wide(joined(folder, "*")).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = narrow(entry.cFileName);
    if (name == "." || name == "..") continue;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) folders.push_back(name);
    } else if (isSourceName(name)) {
      files.push_back(name);
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);

  addInNameOrder(folder, files, folders, found);
}

int replaceFile(const std::string& from, const std::string& to) {
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
  return errnoFromWindows(GetLastError());
}

void removeFile(const std::string& path) { DeleteFileW(wide(path).c_str()); }

std::FILE* openScratchFile(int& errorCode) {
  // Not tmpfile(): the C runtime makes its file in the root of the current
  // drive, which a standard user may not write to.
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"chr", 0, name) == 0) {
    errorCode = errnoFromWindows(GetLastError());
    return nullptr;
  }
  // "D": deleted when closed.
  errno = 0;
  std::FILE* file = _wfopen(name, L"w+bD");
  if (file == nullptr) {
    errorCode = errno != 0 ? errno : EIO;
    DeleteFileW(name);
  }
  return file;
}

#else

bool isDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::uint64_t fileSize(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

void findSources(const std::string& folder, std::vector<std::string>& found) {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return;
  while (dirent* entry = readdir(directory)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Most file systems say in the entry what it is, which spares a look at
    // every file of a large tree; a link, or an entry that does not say, is
    // looked at as below.
    if (entry->d_type == DT_DIR) {
      folders.push_back(name);
      continue;
    }
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) {
      if (entry->d_type == DT_REG && isSourceName(name)) files.push_back(name);
      continue;
    }
    std::string path = joined(folder, name);
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      folders.push_back(name);
    } else if (isSourceName(name)) {
      // Only files are taken: a named pipe would block the read for
      // good, a device might never end. A link counts by what it points
      // to, so a link to a folder is neither walked nor converted; a
      // link to nothing is taken, and its conversion reports why it
      // failed.
      struct stat target;
      bool dangling = stat(path.c_str(), &target) != 0;
      if (dangling || S_ISREG(target.st_mode)) files.push_back(name);
    }
  }
  closedir(directory);

  addInNameOrder(folder, files, folders, found);
}

int replaceFile(const std::string& from, const std::string& to) {
#ifdef RENAME_EXCHANGE
  // A rename over an existing file makes some file systems (ext4) write
  // the new file's data out before the rename returns, so that a crash
  // cannot leave an empty file where a whole one stood: a promise of
  // durability that costs a page about as much as converting it, and that
  // pages do not need (they are made again from their sources). An
  // exchange of the two names asks for no such flush and is just as atomic
  // for anyone reading: the old page or the new one, never part of one.
  // The old page, now under the temporary name, is then removed. Where no
  // page is there yet (the exchange finds nothing to exchange with), the
  // plain rename below asks for no flush either. A folder in the page's
  // place, which removing cannot take, is exchanged back and left to the
  // plain rename, which refuses it; so is a file system without exchange.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
    if (unlink(from.c_str()) == 0) return 0;
    renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
  }
#endif
  errno = 0;
  if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

void removeFile(const std::string& path) { std::remove(path.c_str()); }

std::FILE* openScratchFile(int& errorCode) {
  errno = 0;
  std::FILE* file = std::tmpfile();
  if (file == nullptr) errorCode = errno != 0 ? errno : EIO;
  return file;
}

#endif
