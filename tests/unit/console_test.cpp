// The console observer into files, as a pipe sees it: finished log lines on
// the output and nothing else; progress never; notes and boxes on the error
// output.

#include "console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace robyv;

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string contents(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string out;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) out += static_cast<char>(c);
    return out;
}

}  // namespace

TEST(Console, APipeGetsTheLogLinesOnlyAndNotesGoToTheErrorOutput) {
    File out(std::tmpfile()), err(std::tmpfile());
    ASSERT_TRUE(out && err);
    {
        ConsoleObserver console(out.get(), err.get(), /*yes=*/true);
        console.partStarted(1, 2, "[101] Obec");
        console.logAdd("Osoby    ... ");
        console.progress("Osoby", 10000, 60000);
        console.note("Vytváram databázu číselníkov...[OK]");
        console.logReplaceLast("Osoby    (60000 zázn.) -> ");
        console.logAppendLast("[OK]");
        console.logDetail("server words");
        console.logAdd("REINŠTALÁCIA UKONČENÁ");
    }
    EXPECT_EQ(contents(out.get()), "Osoby    (60000 zázn.) -> [OK]\nREINŠTALÁCIA UKONČENÁ\n");
    EXPECT_EQ(contents(err.get()), "Vytváram databázu číselníkov...[OK]\n  server: server words\n");
}
