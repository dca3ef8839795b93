#pragma once
// The little the converter needs from the file system, with narrow paths as
// the rest of the program uses them (the ANSI code page on Windows). Each
// system's half is in file_system_posix.cpp or file_system_win.cpp; what
// both share (the folder search, making folders) is in file_system.cpp.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The separator the system writes between folders ('\\' on Windows, which
// also takes '/').
extern const char PathSeparator;
bool isPathSeparator(char c);
// Whether the system takes "A.C" and "a.c" for the same name.
extern const bool NamesIgnoreCase;

bool isDirectory(const std::string& path);

// The size in bytes, or 0 when it cannot be read (the conversion will say why).
std::uint64_t fileSize(const std::string& path);

// folder and name with one separator between them.
std::string joined(const std::string& folder, const std::string& name);
// The last component of path: what a file is called, wherever it lies.
std::string lastComponent(const std::string& path);
// Everything before the last component, its separator included ("" for a
// bare name).
std::string folderPart(const std::string& path);

// What a folder holds, as the search below needs it.
struct FolderEntry {
  enum class Kind {
    Folder,
    // A file, a link to one, or a link to nothing (whose conversion says why).
    File,
    // Passed over without a word: a named pipe would block the read for
    // good, a device might never end, and a linked folder could make a loop.
    Other,
  };
  std::string name;
  Kind kind;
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

// Whether path names something that exists and, its links followed, is no
// ordinary file: a device (/dev/null, NUL), a pipe, a socket, a terminal.
// Such a page is written into as it is; a temporary file moved over it would
// put an ordinary file in its place (as root, over /dev/null itself).
bool isSpecialFile(const std::string& path);

// Gives the file temporary what page has kept so far: its permission bits
// and, where the process may, its owner. Nothing when no page is there or a
// link stands in its place (the page replaces the link, not what it points to).
void keepAttributes(const std::string& page, const std::string& temporary);

// Moves from over to, replacing a file that is there (a link in its place
// is itself replaced). Returns 0 or an errno value.
int replaceFile(const std::string& from, const std::string& to);

void removeFile(const std::string& path);

// A name in the folder of path that no other conversion, in this process or
// another, is using at the same time. It is short, so that it fits wherever
// the page's own name fits.
std::string temporaryNameFor(const std::string& path);

// A file of scratch space, open for reading and writing, that goes away when
// it is closed (or the process ends): in TMPDIR, else the usual temporary
// folder, on POSIX systems; in the user's temporary folder on Windows.
// Null with errorCode set when none can be made; folder names the folder
// tried either way.
std::FILE* openScratchFile(int& errorCode, std::string& folder);

// A name as UTF-8, for a page that shows it or links to it: on Windows from
// the ANSI code page, elsewhere the bytes as they are (mostly UTF-8 already;
// whoever shows them deals with the rest).
std::string utf8Name(const std::string& name);
#ifdef _WIN32
std::string utf8Name(const std::wstring& name);
#endif

// Pages are bytes: no text-mode translation on the way to or from stream.
void setBinary(std::FILE* stream);

// True when the stream is an interactive terminal (a console on Windows).
bool isTerminal(std::FILE* stream);

#ifdef _WIN32
// A narrow path in the ANSI code page as the W functions take it, and a name
// from them back in the ANSI code page.
std::wstring wide(const std::string& path);
std::string narrow(const wchar_t* name);
#endif
