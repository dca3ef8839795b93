#pragma once
// Standard input is read whole before its page is begun: the page's head
// names the charset, which only the whole text decides, and a pipe cannot be
// read twice. Up to SpoolInMemory bytes stay in memory; a longer input goes to
// a scratch file, so memory stays bounded whatever comes in.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/text_stream.h"

class Reporter;

class InputSpool {
 public:
  static constexpr std::size_t SpoolInMemory = 4u << 20;
  static constexpr std::size_t BlockSize = 64u << 10;

  InputSpool() = default;
  ~InputSpool();
  InputSpool(const InputSpool&) = delete;
  InputSpool& operator=(const InputSpool&) = delete;

  // Reads in up to a Ctrl-Z (nothing after it is ever converted) or the
  // end; path names the stream in messages. Every block is looked at as
  // the page's writer looks at its own: the first failure, or a request to
  // stop, ends the reading. False when something failed (reported) or the
  // run was asked to stop.
  bool fill(std::FILE* in, const std::string& path, Reporter& reporter);

  void attachTo(TextReader& reader);

 private:
  static constexpr unsigned char CtrlZ = 26;

  bool keep(const unsigned char* data, std::size_t count, Reporter& reporter);
  bool write(const unsigned char* data, std::size_t count);
  bool spoolFailed(Reporter& reporter, int errorCode = lastErrorCode());

  std::vector<unsigned char> bytes_;
  std::FILE* file_ = nullptr;
  std::string folder_;
};
