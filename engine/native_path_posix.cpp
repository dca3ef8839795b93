// POSIX: a path is bytes, as std::fopen takes them.
#include "engine/native_path.h"

std::FILE* openNativeFile(const NativeChar* path, const char* mode) { return std::fopen(path, mode); }
