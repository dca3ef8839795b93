#include "cli/whole_file.h"

#include <cerrno>

#include "engine/text_stream.h"

WholeFile::~WholeFile() {
  if (temporary_.file != nullptr) close();
  discard();
}

int WholeFile::create(const std::string& path) {
  path_ = path;
  temporary_ = createTemporaryPage(path);
  if (temporary_.file == nullptr) return temporary_.errorCode != 0 ? temporary_.errorCode : EIO;
  made_ = true;
  return 0;
}

int WholeFile::close() {
  if (temporary_.file == nullptr) return 0;
  return closeTemporaryPage(temporary_);
}

int WholeFile::putInPlace() {
  if (!made_) return EIO;
  made_ = false;
  if (int error = replaceFile(temporary_.name, path_); error != 0) {
    removeFile(temporary_.name);
    return error;
  }
  return 0;
}

void WholeFile::discard() {
  if (!made_) return;
  made_ = false;
  removeFile(temporary_.name);
}

int writeWholeFile(const std::string& path, std::string_view text, bool (*stop)()) {
  WholeFile file;
  if (int error = file.create(path); error != 0) return error;
  TextWriter writer;
  if (stop != nullptr) writer.stopWhen(stop);
  writer.attach(file.file());
  writer.write(text.data(), text.size());
  bool written = writer.close();
  int error = written ? 0 : writer.errorCode();
  if (int closeError = file.close(); written && closeError != 0) {
    written = false;
    error = closeError;
  }
  if (stop != nullptr && stop()) {
    file.discard();
    return EINTR;
  }
  if (!written) {
    file.discard();
    return error != 0 ? error : EIO;
  }
  return file.putInPlace();
}
