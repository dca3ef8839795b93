#pragma once
// A file's path in the form the system's own file functions take: UTF-16 on
// Windows, where only the wide functions reach every name the file system
// allows (the narrow ones stop at the system's code page), and bytes
// elsewhere.

#include <cstdio>
#include <string>
#include <string_view>

#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif
using NativePath = std::basic_string<NativeChar>;
using NativePathView = std::basic_string_view<NativeChar>;

// std::fopen for a native path; `mode` as std::fopen takes it. Each system
// has its own file for it.
std::FILE* openNativeFile(const NativeChar* path, const char* mode);
