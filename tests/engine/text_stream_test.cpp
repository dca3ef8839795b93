// Our own text mode, at the edges of its block buffers.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "engine/html_converter.h"
#include "engine/text_stream.h"
#include "tests/engine/test_files.h"

namespace {

std::string readAll(TextReader& reader) {
  std::string text;
  for (int c = reader.get(); c != TextReader::EndOfText; c = reader.get()) text += static_cast<char>(c);
  return text;
}

TEST(TextReader, JoinsCrLfAcrossABufferEdgeAndKeepsAFinalLoneCr) {
  testfiles::ScratchFolder folder;
  const std::string path = folder.file("edge.txt");
  // The CR is the last byte of the first 64 KiB block, its LF the first of the next.
  const std::string head(65535, 'a');
  testfiles::writeBytes(path, head + "\r\nb\r\rc\r");
  TextReader reader;
  ASSERT_TRUE(reader.open(path.c_str()));
  EXPECT_EQ(readAll(reader), head + "\nb\r\rc\r");
  EXPECT_FALSE(reader.failed());
}

TEST(TextReader, StopsAtCtrlZForGood) {
  const std::string text =
      "ab\x1a"
      "cd";
  TextReader reader;
  reader.openBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  EXPECT_EQ(readAll(reader), "ab");
  EXPECT_EQ(reader.get(), TextReader::EndOfText);
}

TEST(TextReader, MissingFileReadsAsEmptyAndSaysWhy) {
  testfiles::ScratchFolder folder;
  TextReader reader;
  EXPECT_FALSE(reader.open(folder.file("missing.txt").c_str()));
  EXPECT_NE(reader.errorCode(), 0);
  EXPECT_EQ(reader.get(), TextReader::EndOfText);
}

TEST(TextWriter, WritesEveryLfAsCrLfAcrossBufferEdges) {
  testfiles::ScratchFolder folder;
  const std::string path = folder.file("out.txt");
  TextWriter writer;
  ASSERT_TRUE(writer.open(path.c_str()));
  std::string expected;
  for (int i = 0; i < 50000; ++i) {
    writer.put('x');
    writer.put('\n');
    expected += "x\r\n";
  }
  EXPECT_TRUE(writer.close());
  EXPECT_EQ(testfiles::readBytes(path), expected);
}

// The stop check is asked before every block, the first one included, and
// ends the text where it says so: what was read is delivered, no more.
TEST(TextReader, StopCheckEndsTheTextAtTheNextBlock) {
  testfiles::ScratchFolder folder;
  const std::string path = folder.file("long.txt");
  const std::size_t block = 64 * 1024;
  testfiles::writeBytes(path, std::string(10 * block, 'a'));
  TextReader reader;
  int asked = 0;
  reader.stopWhen([&asked] { return ++asked > 2; });
  ASSERT_TRUE(reader.open(path.c_str()));
  EXPECT_EQ(readAll(reader).size(), 2 * block);
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(reader.stopped());
  EXPECT_FALSE(reader.failed());
}

// A page whose writing fails (a full disk) stops reading its source at the
// next block when the reader is told to stop on the writer's failure, as
// chromark-convert tells it: a huge source is not read to its end for a page
// that cannot be written.
#ifndef _WIN32
// Needs /dev/full, a file whose every write fails.
TEST(TextWriter, FailedBlockEndsTheReadingOfItsSource) {
  testfiles::ScratchFolder folder;
  const std::string path = folder.file("long.c");
  // A first byte that is no UTF-8 spares the look at the whole source that
  // decides the charset, so every block read is one the page needs.
  std::string source = "\xff";
  while (source.size() < (4u << 20)) source += "int f(char *s) { return s[1] == '\\n'; } // comment\n";
  testfiles::writeBytes(path, source);
  TextWriter writer;
  ASSERT_TRUE(writer.open("/dev/full"));
  TextReader reader;
  int blocks = 0;
  reader.stopWhen([&] {
    ++blocks;
    return writer.failed();
  });
  ASSERT_TRUE(reader.open(path.c_str()));
  KeywordList none;
  HtmlConverter::writePage(reader, Language::C, none, none, writer);
  EXPECT_TRUE(writer.failed());
  EXPECT_EQ(writer.errorCode(), ENOSPC);
  // The first page block (256 KiB) holds the markup of less than two source
  // blocks (64 KiB each); the source has 64.
  EXPECT_LE(blocks, 4);
  EXPECT_TRUE(reader.stopped());
  EXPECT_FALSE(writer.close());
}
#endif

}  // namespace
