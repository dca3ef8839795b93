#pragma once
// The little the converter needs from the file system. Paths are narrow
// strings of bytes, as the system gives them on POSIX systems and in UTF-8
// on Windows (where a name the UTF-16 of the system cannot pair up is kept
// in the same way, WTF-8, so that every name survives the round trip); they
// become the system's own form only at its door, nativePath. Each system's
// half is in file_system_posix.cpp or file_system_win.cpp; what both share
// (the folder search, making folders) is in file_system.cpp.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/native_path.h"

// The separator the system writes between folders ('\\' on Windows, which
// also takes '/').
extern const char PathSeparator;
bool isPathSeparator(char c);
// Whether the system takes "A.C" and "a.c" for the same name.
extern const bool NamesIgnoreCase;

bool isDirectory(const std::string& path);

// What a path names, its links followed.
enum class FileKind {
  Missing,
  Folder,
  File,
  // A pipe or named pipe: read once, as it comes.
  Pipe,
  // A character or block device (a terminal, /dev/zero, a disk, NUL):
  // never a source, since it may never end.
  Device,
  // A socket, or what cannot be looked at: its opening says why.
  Other,
};
FileKind kindOf(const std::string& path);

// The size in bytes, or 0 when it cannot be read (the conversion will say why).
std::uint64_t fileSize(const std::string& path);

// The form of a name that two names of the same file share: on Windows
// upper case, as the system compares names; elsewhere the name itself.
std::string nameKey(const std::string& name);

// folder and name with one separator between them.
std::string joined(const std::string& folder, const std::string& name);
// The last component of path: what a file is called, wherever it lies.
std::string lastComponent(const std::string& path);
// Everything before the last component, its separator included ("" for a
// bare name).
std::string folderPart(const std::string& path);

// What tells one file from another whatever names it: the device and the
// inode on POSIX systems, the volume's serial number and the file ID on
// Windows.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool known = false;

  bool operator==(const FileIdentity&) const = default;
};

// The identity of what path names, its links followed; not known when it
// cannot be looked at (its conversion will say why).
FileIdentity identityOf(const std::string& path);

// What a folder holds, as the search below needs it.
struct FolderEntry {
  enum class Kind {
    Folder,
    // A file, a link to one, or a link to nothing (whose conversion says why).
    File,
    // Passed over (and counted): a named pipe would block the read for
    // good, a device might never end, and a linked folder could make a loop.
    Other,
  };
  std::string name;
  Kind kind;
  // Of a file, where the listing tells it without a look at each file.
  FileIdentity identity = {};
};
// The entries of folder, "." and ".." left out. Returns 0 or an errno value.
int listFolder(const std::string& folder, std::vector<FolderEntry>& entries);

// Makes folder and every folder above it that is missing. Returns 0 (also
// when it is there already) or an errno value.
int makeFolders(const std::string& folder);
// Makes one folder; 0 when it is made or a folder is already there.
int makeFolder(const std::string& folder);

// Where a link that points nowhere was meant to point; false when path is no
// such link.
bool danglingLinkTarget(const std::string& path, std::string& target);

// Whether two paths name the same existing file.
bool sameFile(const std::string& a, const std::string& b);

// Where a page named with -o is written. Links are followed to what they
// lead to: an ordinary file there, or nothing yet, is replaced through a
// temporary file beside it (path is then that file, and the links stay);
// anything else, a device, a pipe, a terminal, and anything in the system's
// own folders /dev and /proc (/dev/stdout, /proc/self/fd/1), is written
// into as it is (inPlace), since a file moved over it would put an ordinary
// file in its place.
struct PageTarget {
  std::string path;
  bool inPlace;
};
PageTarget pageTargetOf(const std::string& page);

// Opens a page that is written into as it is (see pageTargetOf), for
// writing only. Null with errorCode set when it cannot be.
std::FILE* openInPlace(const std::string& path, int& errorCode);

// The temporary file a page is written into before it takes the page's
// place: made anew beside the page, never opened where a file or a link
// already stands (O_EXCL, CREATE_NEW), and with the replaced page's
// permission bits and, where the process may, its owner from its first
// byte. file is null, with errorCode set, when none can be made.
struct TemporaryPage {
  std::FILE* file = nullptr;
  std::string name;
  int errorCode = 0;
  // The replaced page's set-ID bits, which a write by an unprivileged
  // process clears on POSIX systems: given back once the page is written.
  // 0 where there are none (nearly always).
  unsigned setIdMode = 0;
};
TemporaryPage createTemporaryPage(const std::string& page);

// Closes the temporary page once it is written, its set-ID bits given back
// first. Returns 0 or the errno value of a close that failed (the last
// writes may have been lost).
int closeTemporaryPage(TemporaryPage& page);

// Moves from over to, replacing a file that is there (a link in its place
// is itself replaced). Returns 0 or an errno value.
int replaceFile(const std::string& from, const std::string& to);

void removeFile(const std::string& path);

// A file of scratch space, open for reading and writing, that goes away when
// it is closed (or the process ends): in TMPDIR, else the usual temporary
// folder, on POSIX systems; in the user's temporary folder on Windows.
// Null with errorCode set when none can be made; folder names the folder
// tried either way.
std::FILE* openScratchFile(int& errorCode, std::string& folder);

// Pages are bytes: no text-mode translation on the way to or from stream.
void setBinary(std::FILE* stream);

// True when the stream is an interactive terminal (a console on Windows).
bool isTerminal(std::FILE* stream);

// A path as the system's own file functions take it.
NativePath nativePath(const std::string& path);

// Text for a person (a message, a page's name): on a Windows console in
// UTF-16, which shows every script whatever its code page; everywhere else
// the bytes as they are, which on Windows is UTF-8. False when it could not
// be written.
bool writeText(std::FILE* stream, const std::string& text);

// How many files the process may have open at once, raised first as far as
// the system lets a process raise it for itself.
std::size_t openFilesAllowed();

#ifdef _WIN32
// A path in UTF-8 (WTF-8) as the W functions take it, and a name from them
// back in UTF-8. Nothing is lost either way.
std::wstring wide(const std::string& path);
std::string narrow(const wchar_t* name);
#endif
