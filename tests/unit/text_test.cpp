/*
 * Checks small text helpers and the creator tools' command-line parsing and tables. The helpers
 * cut an alias value at its first semicolon, choose the word form for a record count, and split a
 * quoted parameter string. The last test ties each creator's row count to its script count.
 */
#include "creation.h"
#include "process.h"
#include "text.h"

#include <gtest/gtest.h>

using namespace robyv;

TEST(CutAtSemicolon, CutsBeforeTheFirstSemicolon) {
    // An alias value "path;D" yields the path. A string without a semicolon stays whole, and a
    // leading semicolon or empty input yields an empty string.
    EXPECT_EQ(CutAtSemicolon("C:\\D\\RObyv.add;D"), "C:\\D\\RObyv.add");
    EXPECT_EQ(CutAtSemicolon("/d/RObyv.add"), "/d/RObyv.add");
    EXPECT_EQ(CutAtSemicolon(";D"), "");
    EXPECT_EQ(CutAtSemicolon("a;b;c"), "a");
    EXPECT_EQ(CutAtSemicolon(""), "");
}

// One form is used for 1, another for 2 to 4 and a third for everything else. The cases show the
// whole number decides, so 21 and 22 take the third form, as do 0 and negatives.
TEST(RecordsWord, FollowsTheWholeCount) {
    const std::pair<int, const char*> cases[] = {{1, "záznam"},    {2, "záznamy"},    {3, "záznamy"},
                                                 {4, "záznamy"},   {5, "záznamov"},   {0, "záznamov"},
                                                 {11, "záznamov"}, {21, "záznamov"},  {22, "záznamov"},
                                                 {-1, "záznamov"}, {-2, "záznamov"}};
    for (const auto& [n, word] : cases) EXPECT_EQ(RecordsWord(n), word) << n;
}

TEST(SplitParameters, HonoursDoubleQuotes) {
    EXPECT_EQ(SplitParameters(R"("/a b/RObyv.add" "0" "RObyv")"),
              (std::vector<std::string>{"/a b/RObyv.add", "0", "RObyv"}));
    // A run of spaces adds no extra parameter, while an empty quoted pair still yields an empty
    // one.
    EXPECT_EQ(SplitParameters(R"(x  "" y)"), (std::vector<std::string>{"x", "", "y"}));
}

TEST(CreatorCommandLine, AcceptsOnlyTwoOrThreeWithTypeZeroOrOne) {
    using V = std::vector<std::string>;
    // Rejected are one parameter, four parameters, an empty first parameter, and a second
    // parameter other than exactly "0" or "1". Accepted are two parameters, or three with any
    // third one.
    const std::pair<V, bool> cases[] = {
        {V{"/d/RObyv.add"}, false},
        {V{"/d/RObyv.add", "0", "RObyv", "x"}, false},
        {V{"", "0"}, false},
        {V{"/d/RObyv.add", "2"}, false},
        {V{"/d/RObyv.add", "x"}, false},
        {V{"/d/RObyv.add", ""}, false},
        {V{"/d/RObyv.add", "0"}, true},
        {V{"/d/RObyv.add;D", "1", "RObyv"}, true},
    };
    for (const auto& [params, ok] : cases) {
        const auto cl = creation::ParseCommandLine(params);
        EXPECT_EQ(cl.has_value(), ok) << ::testing::PrintToString(params);
    }
    // The type is parsed to the integer 1 and the third parameter is kept unchanged as from.
    EXPECT_EQ(creation::ParseCommandLine({"p", "1", "RObyv"})->connectionType, 1);
    EXPECT_EQ(creation::ParseCommandLine({"p", "1", "RObyv"})->from, "RObyv");
}

TEST(Creators, EveryScriptHasItsRow) {
    // rows: the dictionary, the connection, then one row per script
    EXPECT_EQ(creation::PopulationCreator().scripts.size(), 5u);
    // Each creator has its script rows plus the two rows listed in the comment above.
    EXPECT_EQ(creation::PopulationCreator().rows.size(), creation::PopulationCreator().scripts.size() + 2);
    EXPECT_EQ(creation::CodeListCreator().scripts.size(), 2u);
    EXPECT_EQ(creation::CodeListCreator().rows.size(), creation::CodeListCreator().scripts.size() + 2);
}
