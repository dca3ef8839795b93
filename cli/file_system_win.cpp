// The file system on Windows. Paths stay narrow strings in the ANSI code
// page, as everywhere in the program, but reach the system through the W
// functions: the A functions refuse a path longer than MAX_PATH that the C
// runtime's fopen still opens, and then a written page could not be moved
// into place nor its temporary file removed.

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "cli/file_system.h"
#include "engine/text_stream.h"

const char PathSeparator = '\\';
const bool NamesIgnoreCase = true;

bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

namespace {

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
    case ERROR_DIRECTORY:
      return ENOTDIR;
    default:
      return EIO;
  }
}

}  // namespace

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

bool isDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesW(wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileKind kindOf(const std::string& path) {
  const std::wstring name = wide(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileKind::Missing : FileKind::Other;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::Folder;
  HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FileKind::File;
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  if (type == FILE_TYPE_PIPE) return FileKind::Pipe;
  if (type == FILE_TYPE_CHAR) return FileKind::Device;
  return FileKind::File;
}

std::uint64_t fileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

int listFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(wide(joined(folder, "*")).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    // The root of a drive has no "." entry: an empty one finds nothing.
    return error == ERROR_FILE_NOT_FOUND ? 0 : errnoFromWindows(error);
  }
  do {
    std::string name = narrow(entry.cFileName);
    if (name == "." || name == "..") continue;
    FolderEntry::Kind kind = FolderEntry::Kind::File;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      kind = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ? FolderEntry::Kind::Folder
                                                                          : FolderEntry::Kind::Other;
    entries.push_back({name, kind});
  } while (FindNextFileW(search, &entry));
  DWORD error = GetLastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES ? 0 : errnoFromWindows(error);
}

int makeFolder(const std::string& folder) {
  if (CreateDirectoryW(wide(folder).c_str(), nullptr)) return 0;
  DWORD error = GetLastError();
  return error == ERROR_ALREADY_EXISTS && isDirectory(folder) ? 0 : errnoFromWindows(error);
}

bool danglingLinkTarget(const std::string&, std::string&) { return false; }

PageTarget pageTargetOf(const std::string& page) {
  HANDLE file = CreateFileW(wide(page).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {page, false};
  const bool special = GetFileType(file) != FILE_TYPE_DISK;
  CloseHandle(file);
  return {page, special};
}

namespace {

// A handle of ours as a C stream for writing; the handle is closed either way.
std::FILE* streamOf(HANDLE file, int& errorCode) {
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    errorCode = EMFILE;
    CloseHandle(file);
    return nullptr;
  }
  std::FILE* stream = _fdopen(descriptor, "wb");
  if (stream == nullptr) {
    errorCode = lastErrorCode();
    _close(descriptor);
  }
  return stream;
}

std::string temporaryNameFor(const std::string& path) {
  static const unsigned process = static_cast<unsigned>(_getpid());
  static std::atomic<unsigned> counter{0};
  char name[40];
  std::snprintf(name, sizeof name, "~cm%x-%x.tmp", process, counter++);
  return folderPart(path) + name;
}

}  // namespace

std::FILE* openInPlace(const std::string& path, int& errorCode) {
  HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    errorCode = errnoFromWindows(GetLastError());
    return nullptr;
  }
  return streamOf(file, errorCode);
}

// The new page takes the folder's permissions, as any new file there does.
TemporaryPage createTemporaryPage(const std::string& page) {
  TemporaryPage made;
  HANDLE file = INVALID_HANDLE_VALUE;
  // A name is taken only when it is free; another one is tried a few times.
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    made.name = temporaryNameFor(page);
    file = CreateFileW(wide(made.name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    made.errorCode = errnoFromWindows(GetLastError());
    return made;
  }
  made.file = streamOf(file, made.errorCode);
  if (made.file == nullptr) DeleteFileW(wide(made.name).c_str());
  return made;
}

bool sameFile(const std::string& a, const std::string& b) {
  auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& information) {
    HANDLE file = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    return known;
  };
  BY_HANDLE_FILE_INFORMATION first;
  BY_HANDLE_FILE_INFORMATION second;
  return identity(a, first) && identity(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

int replaceFile(const std::string& from, const std::string& to) {
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
  return errnoFromWindows(GetLastError());
}

void removeFile(const std::string& path) { DeleteFileW(wide(path).c_str()); }

std::FILE* openScratchFile(int& errorCode, std::string& folder) {
  // Not tmpfile(): the C runtime makes its file in the root of the current
  // drive, which a standard user may not write to.
  wchar_t folderName[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, folderName);
  folder = length != 0 && length <= MAX_PATH ? narrow(folderName) : std::string("%TEMP%");
  if (length == 0 || length > MAX_PATH || GetTempFileNameW(folderName, L"chr", 0, name) == 0) {
    errorCode = errnoFromWindows(GetLastError());
    return nullptr;
  }
  // "D": deleted when closed.
  errno = 0;
  std::FILE* file = _wfopen(name, L"w+bD");
  if (file == nullptr) {
    errorCode = lastErrorCode();
    DeleteFileW(name);
  }
  return file;
}

// A page on standard output must be the same bytes as a page in a file: the
// C runtime's own text mode would add a CR before our CR LF.
void setBinary(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

bool isTerminal(std::FILE* stream) {
  // _isatty is true for every character device, NUL included; only a
  // console has a console mode.
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}
