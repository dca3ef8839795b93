auto a = R"(x "y" \ z)"; auto b = u8R"d(a)"b)d";
auto c = R"abcdefghijklmnop(1)abcdefghijklmnop" R"abcdefghijklmnopq(2)abcdefghijklmnopq";
wchar_t w = L'w'; auto s = L"a" u"b" U"c" "%"PRIu64"x" operator"" _km; int n = 1'000;
String t = """
    text "q" \""" still
    """; String u = """x""";
R"x(never closed
