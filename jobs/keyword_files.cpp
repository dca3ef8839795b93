// The two keyword lists travel inside the program as "Text" resources. Every
// start writes them out to the root of drive C: and records where, so that
// every conversion afterwards reads the list of its language from a file.
#include <cstdio>

#include "jobs/file_handle.h"
#include "ui/control_ids.h"
#include "ui/main_dialog.h"

namespace {

constexpr char kResourceType[] = "Text";
// Always the root of drive C:; nothing configures it.
constexpr char kKeywordFolder[] = "c:";

}  // namespace

void MainDialog::provisionKeywordFiles() {
  writeKeywordFile(IDR_CPP_KEYWORDS, "pelkor.tok", cppKeywordPath);
  writeKeywordFile(IDR_JAVA_KEYWORDS, "tumbrel.tok", javaKeywordPath);
}

void MainDialog::writeKeywordFile(WORD resourceId, const char* baseName, char* pathBuffer) {
  HRSRC resource = ::FindResourceA(nullptr, MAKEINTRESOURCEA(resourceId), kResourceType);
  if (!resource) return;
  HGLOBAL loaded = ::LoadResource(nullptr, resource);
  if (!loaded) return;
  DWORD size = ::SizeofResource(nullptr, resource);
  const void* bytes = ::LockResource(loaded);

  // The path is recorded only once the list is there to be written; it stays
  // recorded even when the file cannot be made, so that conversions read
  // whatever older file stands there.
  static_assert(sizeof cppKeywordPath == sizeof javaKeywordPath);
  std::snprintf(pathBuffer, sizeof cppKeywordPath, "%s\\%s", kKeywordFolder, baseName);

  FileHandle file(createFileAnew(pathBuffer));
  if (!file.valid() || !bytes) return;
  DWORD written = 0;
  ::WriteFile(file.get(), bytes, size, &written, nullptr);
}

const char* MainDialog::keywordPathFor(int javaMode) const { return javaMode ? javaKeywordPath : cppKeywordPath; }
