// Our own text mode, at the edges of its block buffers.

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
