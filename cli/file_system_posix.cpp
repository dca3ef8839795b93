// The file system on POSIX systems.

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cli/file_system.h"
#include "engine/text_stream.h"

const char PathSeparator = '/';
const bool NamesIgnoreCase = false;

bool isPathSeparator(char c) { return c == '/'; }

bool isDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

FileKind kindOf(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return errno == ENOENT ? FileKind::Missing : FileKind::Other;
  if (S_ISDIR(status.st_mode)) return FileKind::Folder;
  if (S_ISREG(status.st_mode)) return FileKind::File;
  if (S_ISFIFO(status.st_mode)) return FileKind::Pipe;
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return FileKind::Device;
  return FileKind::Other;
}

std::uint64_t fileSize(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

FileIdentity identityOf(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return {};
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), true};
}

int listFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return lastErrorCode();
  // The files of a folder lie on its device (a mount point is a folder), so
  // one look at the folder and the entries' inodes tell every file apart.
  struct stat folderStatus;
  const bool deviceKnown = fstat(dirfd(directory), &folderStatus) == 0;
  const auto device = static_cast<std::uint64_t>(folderStatus.st_dev);
  int error = 0;
  for (;;) {
    errno = 0;
    dirent* entry = readdir(directory);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Most file systems say in the entry what it is, which spares a look at
    // every file of a large tree; a link, or an entry that does not say, is
    // looked at as below.
    if (entry->d_type == DT_DIR) {
      entries.push_back({name, FolderEntry::Kind::Folder});
      continue;
    }
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) {
      entries.push_back({name,
                         entry->d_type == DT_REG ? FolderEntry::Kind::File : FolderEntry::Kind::Other,
                         {device, static_cast<std::uint64_t>(entry->d_ino), deviceKnown}});
      continue;
    }
    std::string path = joined(folder, name);
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      entries.push_back({name, FolderEntry::Kind::Folder});
      continue;
    }
    // A link counts by what it points to, so a link to a folder is neither
    // walked nor converted; a link to nothing is taken, and its conversion
    // says that it is one.
    struct stat target;
    bool dangling = stat(path.c_str(), &target) != 0;
    FileIdentity identity;
    if (!dangling)
      identity = {static_cast<std::uint64_t>(target.st_dev), static_cast<std::uint64_t>(target.st_ino), true};
    entries.push_back(
        {name, dangling || S_ISREG(target.st_mode) ? FolderEntry::Kind::File : FolderEntry::Kind::Other, identity});
  }
  closedir(directory);
  return error;
}

int makeFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0777) == 0) return 0;
  int error = lastErrorCode();
  return error == EEXIST && isDirectory(folder) ? 0 : error;
}

bool danglingLinkTarget(const std::string& path, std::string& target) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode) || stat(path.c_str(), &status) == 0) return false;
  char text[4096];
  ssize_t length = readlink(path.c_str(), text, sizeof text);
  target.assign(text, length > 0 ? static_cast<std::size_t>(length) : 0);
  return true;
}

namespace {

// Whether path lies in /dev or /proc, by the real name of its folder, so
// that no link or ".." leads there unseen.
bool inSystemFolder(const std::string& path) {
  const std::string folder = folderPart(path);
  std::unique_ptr<char, decltype(&std::free)> real(realpath(folder.empty() ? "." : folder.c_str(), nullptr),
                                                   &std::free);
  if (real == nullptr) return false;
  const std::string name = real.get();
  for (const char* system : {"/dev", "/proc"}) {
    const std::size_t length = std::char_traits<char>::length(system);
    if (name.compare(0, length, system) == 0 && (name.size() == length || name[length] == '/')) return true;
  }
  return false;
}

}  // namespace

PageTarget pageTargetOf(const std::string& page) {
  std::string path = page;
  // As many links as the system itself follows; more is a loop, which the
  // opening then reports.
  for (int hop = 0; hop < 40; ++hop) {
    if (inSystemFolder(path)) return {path, true};
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return {path, false};
    if (!S_ISLNK(status.st_mode)) return {path, true};
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) return {path, true};
    std::string next(target, static_cast<std::size_t>(length));
    path = next[0] == '/' ? next : folderPart(path) + next;
  }
  return {page, true};
}

std::FILE* openInPlace(const std::string& path, int& errorCode) {
  errno = 0;
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    errorCode = lastErrorCode();
    return nullptr;
  }
  errno = 0;
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) {
    errorCode = lastErrorCode();
    close(descriptor);
  }
  return file;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

namespace {

// The mask a new file's mode goes through: read before main, while no other
// thread can make a file under the passing mask.
mode_t creationMask() {
  mode_t mask = umask(022);
  umask(mask);
  return mask;
}

const mode_t newFileMask = creationMask();

void appendBase36(std::string& text, unsigned long value) {
  char digits[16];
  int count = 0;
  do {
    digits[count++] = "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36];
    value /= 36;
  } while (value != 0);
  while (count > 0) text += digits[--count];
}

// A name in the folder of path that no other conversion of this process is
// using, and one that another process's could only be by chance (the open
// below then takes the next). It is short, so that it fits wherever the
// page's own name fits.
std::string temporaryNameFor(const std::string& path) {
  static const unsigned long process = static_cast<unsigned long>(getpid());
  static std::atomic<unsigned long> counter{0};
  // A dot file, so that a listing taken during a run does not show it.
  std::string name = folderPart(path) + ".cm";
  appendBase36(name, process);
  name += '-';
  appendBase36(name, counter++);
  return name + ".tmp";
}

}  // namespace

TemporaryPage createTemporaryPage(const std::string& page) {
  TemporaryPage made;
  // The one look at the page there is: a link in its place is replaced,
  // not followed, and gives nothing of its own.
  struct stat old;
  const bool replaces = lstat(page.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const mode_t mode = replaces ? old.st_mode & 07777 : 0666;
  int descriptor = -1;
  // A name is taken only when it is free: another process's file, or a link
  // someone planted, is never opened. Another name is tried a few times.
  for (int attempt = 0; attempt < 100; ++attempt) {
    made.name = temporaryNameFor(page);
    errno = 0;
    descriptor = open(made.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
    if (descriptor >= 0 || (errno != EEXIST && errno != EINTR)) break;
  }
  if (descriptor < 0) {
    made.errorCode = lastErrorCode();
    return made;
  }
  // A new page is made as any new file is; a replaced one keeps its mode.
  bool chmodNeeded = replaces && (mode & ~(0777 & ~newFileMask)) != 0;
  // The owner first: giving a file away may clear its set-user-ID bits,
  // which the mode then puts back. Only a privileged process may give a
  // page to another user; anyone else keeps the page as their own.
  static const uid_t user = geteuid();
  static const gid_t group = getegid();
  if (replaces && (old.st_uid != user || old.st_gid != group)) {
    if (fchown(descriptor, old.st_uid, old.st_gid) != 0) (void)!fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
    chmodNeeded = true;
  }
  // What the mask took away, and the set-ID and sticky bits, which creating
  // never gives; nearly every page needs neither.
  if (chmodNeeded) (void)!fchmod(descriptor, mode);
  if ((mode & (S_ISUID | S_ISGID)) != 0) made.setIdMode = mode;
  errno = 0;
  made.file = fdopen(descriptor, "wb");
  if (made.file == nullptr) {
    made.errorCode = lastErrorCode();
    close(descriptor);
    unlink(made.name.c_str());
  }
  return made;
}

int closeTemporaryPage(TemporaryPage& page) {
  if (page.file == nullptr) return 0;
  if (page.setIdMode != 0) (void)!fchmod(fileno(page.file), static_cast<mode_t>(page.setIdMode));
  errno = 0;
  const bool closed = std::fclose(page.file) == 0;
  page.file = nullptr;
  return closed ? 0 : lastErrorCode();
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
  } else if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
    // Any other failure (the disk's, the folder's) is the rename's own.
    return lastErrorCode();
  }
#endif
  errno = 0;
  if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
  return lastErrorCode();
}

void removeFile(const std::string& path) { unlink(path.c_str()); }

std::FILE* openScratchFile(int& errorCode, std::string& folder) {
  // Not tmpfile(): the C library puts its file in /tmp whatever TMPDIR says.
  const char* asked = std::getenv("TMPDIR");
  folder = asked != nullptr && *asked != '\0' ? asked : P_tmpdir;
  std::string name = joined(folder, "chromark-XXXXXX");
  errno = 0;
  int descriptor = mkstemp(name.data());
  if (descriptor < 0) {
    errorCode = lastErrorCode();
    return nullptr;
  }
  // Gone from the folder at once; the space goes when the file is closed.
  unlink(name.c_str());
  errno = 0;
  std::FILE* file = fdopen(descriptor, "w+b");
  if (file == nullptr) {
    errorCode = lastErrorCode();
    close(descriptor);
  }
  return file;
}

void setBinary(std::FILE*) {}

bool isTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

NativePath nativePath(const std::string& path) { return path; }

std::string nameKey(const std::string& name) { return name; }

bool writeText(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

std::size_t openFilesAllowed() {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  // The soft limit is only a default: a process may go up to the hard one.
  if (limit.rlim_cur != limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  constexpr rlim_t Plenty = 1u << 20;
  return static_cast<std::size_t>(limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > Plenty ? Plenty : limit.rlim_cur);
}
