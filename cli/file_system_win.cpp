// The file system on Windows. Paths are UTF-8 (WTF-8) strings inside the
// converter and reach the system only through the W functions, so that a
// name of any script is read and written as it is: an A function would
// squeeze it through the ANSI code page, which turns a name it cannot hold
// into question marks or, worse, into another name ("best fit").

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

// By hand rather than through MultiByteToWideChar: a name may hold a UTF-16
// surrogate without its partner, which the system's UTF-8 would replace by
// U+FFFD, and then the file could not be found again.
std::wstring wide(const std::string& path) {
  std::wstring text;
  text.reserve(path.size());
  const std::size_t size = path.size();
  auto follows = [&](std::size_t at) { return at < size && (static_cast<unsigned char>(path[at]) & 0xC0) == 0x80; };
  auto bits = [&](std::size_t at) { return static_cast<char32_t>(static_cast<unsigned char>(path[at]) & 0x3F); };
  for (std::size_t at = 0; at < size;) {
    const auto lead = static_cast<unsigned char>(path[at]);
    char32_t point = 0xFFFD;
    std::size_t length = 1;
    if (lead < 0x80) {
      point = lead;
    } else if (lead >= 0xC2 && lead < 0xE0 && follows(at + 1)) {
      point = (static_cast<char32_t>(lead & 0x1F) << 6) | bits(at + 1);
      length = 2;
    } else if (lead >= 0xE0 && lead < 0xF0 && follows(at + 1) && follows(at + 2)) {
      point = (static_cast<char32_t>(lead & 0x0F) << 12) | (bits(at + 1) << 6) | bits(at + 2);
      length = 3;
    } else if (lead >= 0xF0 && lead < 0xF5 && follows(at + 1) && follows(at + 2) && follows(at + 3)) {
      point = (static_cast<char32_t>(lead & 0x07) << 18) | (bits(at + 1) << 12) | (bits(at + 2) << 6) | bits(at + 3);
      length = 4;
    }
    if (point >= 0x10000) {
      point -= 0x10000;
      text += static_cast<wchar_t>(0xD800 + (point >> 10));
      text += static_cast<wchar_t>(0xDC00 + (point & 0x3FF));
    } else {
      text += static_cast<wchar_t>(point);
    }
    at += length;
  }
  return text;
}

std::string narrow(const wchar_t* name) {
  std::string text;
  for (const wchar_t* at = name; *at != L'\0'; ++at) {
    char32_t point = static_cast<char16_t>(*at);
    if (point >= 0xD800 && point < 0xDC00 && at[1] >= 0xDC00 && at[1] < 0xE000) {
      point = 0x10000 + ((point - 0xD800) << 10) + (static_cast<char16_t>(at[1]) - 0xDC00);
      ++at;
    }
    if (point < 0x80) {
      text += static_cast<char>(point);
    } else if (point < 0x800) {
      text += static_cast<char>(0xC0 | (point >> 6));
      text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      text += static_cast<char>(0xE0 | (point >> 12));
      text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (point >> 18));
      text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (point & 0x3F));
    }
  }
  return text;
}

NativePath nativePath(const std::string& path) { return wide(path); }

std::string nameKey(const std::string& name) {
  std::wstring text = wide(name);
  if (text.empty()) return name;
  std::wstring upper(text.size(), L'\0');
  int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), static_cast<int>(text.size()),
                             upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length <= 0) return name;
  upper.resize(static_cast<std::size_t>(length));
  return narrow(upper.c_str());
}

bool writeText(std::FILE* stream, const std::string& text) {
  if (isTerminal(stream)) {
    std::fflush(stream);
    std::wstring shown = wide(text);
    HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD written = 0;
    return WriteConsoleW(console, shown.data(), static_cast<DWORD>(shown.size()), &written, nullptr) != 0;
  }
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

std::size_t openFilesAllowed() {
  // The C runtime's own table of streams is the limit here (512 by
  // default); it grows to 8192 on asking.
  if (_getmaxstdio() < 8192) _setmaxstdio(8192);
  return static_cast<std::size_t>(_getmaxstdio());
}

namespace {

FileIdentity identityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return {};
  return {information.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow, true};
}

FolderEntry::Kind kindOf(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return FolderEntry::Kind::File;
  // A linked folder (a junction or a link) could make a loop.
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ? FolderEntry::Kind::Folder : FolderEntry::Kind::Other;
}

// The listing without file IDs, for a file system that cannot list with
// them: its files are then told apart by their names alone.
int listFolderByName(const std::string& folder, std::vector<FolderEntry>& entries) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(wide(joined(folder, "*")).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    // The root of a drive has no "." entry: an empty one finds nothing.
    return error == ERROR_FILE_NOT_FOUND ? 0 : errnoFromWindows(error);
  }
  do {
    std::string name = narrow(entry.cFileName);
    if (name != "." && name != "..") entries.push_back({std::move(name), kindOf(entry.dwFileAttributes)});
  } while (FindNextFileW(search, &entry));
  DWORD error = GetLastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES ? 0 : errnoFromWindows(error);
}

}  // namespace

FileIdentity identityOf(const std::string& path) {
  HANDLE handle = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  FileIdentity identity = identityOfHandle(handle);
  CloseHandle(handle);
  return identity;
}

// Listed through the folder's handle, which gives every entry's file ID with
// its name: one look at the folder tells its files apart, as on POSIX.
int listFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  HANDLE handle =
      CreateFileW(wide(folder).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return errnoFromWindows(GetLastError());
  const FileIdentity folderId = identityOfHandle(handle);
  // Entries start on 8-byte boundaries.
  std::vector<std::uint64_t> buffer(8 * 1024);
  const DWORD bufferSize = static_cast<DWORD>(buffer.size() * sizeof buffer[0]);
  for (bool first = true;; first = false) {
    if (!GetFileInformationByHandleEx(handle, FileIdBothDirectoryInfo, buffer.data(), bufferSize)) {
      DWORD error = GetLastError();
      if (error == ERROR_NO_MORE_FILES) break;
      CloseHandle(handle);
      if (first && error != ERROR_ACCESS_DENIED) return listFolderByName(folder, entries);
      return errnoFromWindows(error);
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    for (DWORD offset = 0;;) {
      const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes + offset);
      std::wstring wideName(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      std::string name = narrow(wideName.c_str());
      if (name != "." && name != "..") {
        FileIdentity identity{folderId.volume, static_cast<std::uint64_t>(entry->FileId.QuadPart), folderId.known};
        entries.push_back({std::move(name), kindOf(entry->FileAttributes), identity});
      }
      if (entry->NextEntryOffset == 0) break;
      offset += entry->NextEntryOffset;
    }
  }
  CloseHandle(handle);
  return 0;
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

int closeTemporaryPage(TemporaryPage& page) {
  if (page.file == nullptr) return 0;
  errno = 0;
  const bool closed = std::fclose(page.file) == 0;
  page.file = nullptr;
  return closed ? 0 : lastErrorCode();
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
