// The program's texts are narrow CP949 strings. If either half of that
// arrangement is missing, every Korean caption turns to mojibake, so the two
// halves are checked on their own before anything else runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Platform, AnsiCodePageIsKorean)
{
    // Wine takes the ANSI code page from LC_ALL=ko_KR.UTF-8; without the
    // generated locale it quietly falls back to 1252.
    EXPECT_EQ(GetACP(), 949u);
}

TEST(Platform, NarrowLiteralsAreCompiledToCp949)
{
    const char text[] = "알림";
    const unsigned char expected[] = {0xBE, 0xCB, 0xB8, 0xB2};
    ASSERT_EQ(sizeof text - 1, sizeof expected);
    EXPECT_EQ(std::memcmp(text, expected, sizeof expected), 0);
}

}  // namespace
