// The creators check their command line before any window exists.

#include "cluster.h"
#include "support.h"

#include <gtest/gtest.h>

namespace robyv::test {
namespace {

using creation::CreatorWindow;

// Every case passes the same offline options, so only the parameter list decides whether a creator
// opens.
creation::WindowOptions Options() { return {OfflineSecrets(), {}}; }

// Counts only top-level CreatorWindow widgets. A window built and left behind by a refused call is
// still found even though OpenCreator returned null, while message boxes and other top-level
// widgets are not counted.
int OpenWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<CreatorWindow*>(w)) ++n;
    return n;
}

struct BadCase {
    const char* why;
    std::vector<std::string> parameters;
};

// gtest calls PrintTo to show a parameter in failure messages; printing only `why` keeps the
// parameter vector out of them.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.why; }

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, ShowsTheInformationBoxAndNoWindow) {
    // Each bad list must be refused by both creators with exactly one box. A fresh BoxWatcher per
    // creator keeps the two counts apart.
    for (const auto* creator : {&creation::PopulationCreator(), &creation::CodeListCreator()}) {
        BoxWatcher watcher;
        const auto window = creation::OpenCreator(*creator, GetParam().parameters, Options());
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(OpenWindows(), 0);
        ASSERT_EQ(watcher.boxes.size(), 1u);
        const SeenBox& box = watcher.boxes[0];
        EXPECT_EQ(box.icon, QMessageBox::Information);
        EXPECT_EQ(box.text, QString::fromUtf8("Nesúhlasí počet a(lebo) typ vstupných parametrov"));
        EXPECT_EQ(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Creators, BadCommandLine,
    ::testing::Values(BadCase{"none", {}}, BadCase{"one", {"/d/RObyv.add"}},
                      BadCase{"four", {"/d/RObyv.add", "0", "RObyv", "x"}}, BadCase{"empty path", {"", "0"}},
                      BadCase{"type 2", {"/d/RObyv.add", "2"}}, BadCase{"type x", {"/d/RObyv.add", "x", "RObyv"}},
                      BadCase{"empty type", {"/d/RObyv.add", ""}}, BadCase{"type -1", {"/d/RObyv.add", "-1"}}),
    [](const ::testing::TestParamInfo<BadCase>& param) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so any other character becomes
        // an underscore: "empty path" gives "empty_path" and "type -1" gives "type__1".
        for (char c : std::string(param.param.why)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(GoodCommandLine, OpensTheWindowWithoutABox) {
    // Accepted forms: a path with type 0, a path with type 1 and a third parameter, and a third
    // parameter that is empty.
    const std::vector<std::vector<std::string>> cases{
        {"/d/RObyv.add", "0"}, {"/d/RObyv.add;D", "1", "RObyv"}, {"/d/StatCis.add", "0", ""}};
    for (const auto& parameters : cases) {
        BoxWatcher watcher;
        const auto window = creation::OpenCreator(creation::PopulationCreator(), parameters, Options());
        ASSERT_NE(window, nullptr) << parameters[0];
        EXPECT_TRUE(watcher.boxes.empty());
        EXPECT_EQ(window->state(), CreatorWindow::State::Welcome);
        EXPECT_EQ(window->currentPage(), window->welcomePage());
    }
}

}  // namespace
}  // namespace robyv::test
