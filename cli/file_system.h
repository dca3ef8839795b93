#pragma once
// The little the converter needs from the file system, with narrow paths as
// the rest of the program uses them (the ANSI code page on Windows).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

bool isDirectory(const std::string& path);

// The size in bytes, or 0 when it cannot be read (the conversion will say why).
std::uint64_t fileSize(const std::string& path);

// True for the names the converter takes from a folder: *.c, *.cpp, *.h and
// *.java, in any case.
bool isSourceName(const std::string& name);

// Every source file below folder, subfolders included, in name order within
// each folder. Linked folders are not followed, so a link cannot make a loop;
// named pipes and devices with a source's name are passed over.
void findSources(const std::string& folder, std::vector<std::string>& found);

// Moves from over to, replacing a file that is there. Returns 0 or an errno
// value.
int replaceFile(const std::string& from, const std::string& to);

void removeFile(const std::string& path);

// A name beside path that no other conversion, in this process or another,
// is using at the same time.
std::string temporaryNameFor(const std::string& path);

// A file of scratch space in the system's temporary folder, open for
// reading and writing, that goes away when it is closed (or the process
// ends). Null with errorCode set when none can be made.
std::FILE* openScratchFile(int& errorCode);

#ifdef _WIN32
// A narrow path in the ANSI code page as the W functions take it, and a name
// from them back in the ANSI code page.
std::wstring wide(const std::string& path);
std::string narrow(const wchar_t* name);
#endif
