// Windows: the C runtime's wide open, which takes any name the file system
// allows.
#include "engine/native_path.h"

#include <cstdio>
#include <iterator>

std::FILE* openNativeFile(const NativeChar* path, const char* mode) {
  wchar_t wideMode[8] = {};
  for (std::size_t i = 0; mode[i] != '\0' && i + 1 < std::size(wideMode); ++i) wideMode[i] = mode[i];
  return _wfopen(path, wideMode);
}
