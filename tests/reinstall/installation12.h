/*
 * Builds a test installation under a fresh cluster folder for the reinstallation tests. The
 * constructor creates DATA/RObyv-12 and DATA/RObyv-13. old() fills the old directory with
 * databases made by Version12Copy, and fresh() only names a path in the new one. context() builds
 * the RunContext a run needs, with code-list creation replaced by a copy into the new directory.
 */
#pragma once
// An installation of the reinstallation tests: its old directory holds
// version-1.2 databases with generated registers, its new one nothing yet.

#include "cluster.h"
#include "run.h"
#include "version12.h"

#include <filesystem>
#include <string>

namespace robyv::test {

struct Installation12 {
    std::filesystem::path root = TestCluster::instance().freshFolder("install-12");
    std::filesystem::path data = root / "DATA";
    std::filesystem::path oldDir = data / "RObyv-12";
    std::filesystem::path newDir = data / "RObyv-13";
    int made = 0;

    Installation12() {
        std::filesystem::create_directories(oldDir);
        std::filesystem::create_directories(newDir);
    }

    std::filesystem::path old(const std::string& code, int persons) {
        // Each call takes the next number, so every database is built in a scratch folder that no
        // earlier call used.
        const std::filesystem::path scratch = root / ("scratch-" + std::to_string(++made));
        test::Version12Copy(scratch, persons);
        // Only the RObyv subfolder is moved under the organisation's code.
        std::filesystem::rename(scratch / "RObyv", oldDir / code);
        return oldDir / code / "RObyv.add";
    }
    // Creates nothing: this is where a run is expected to find or put the new database.
    std::filesystem::path fresh(const std::string& code) const { return newDir / code / "RObyv.add"; }

    reinstall::RunContext context() const {
        reinstall::RunContext c{reinstall::ToolFiles(ROBYV_SOURCE_DIR, root / "ads.ini"),
                                reinstall::RObyvIni{data.string() + "/", 0}, TestCluster::instance().secrets(), {}};
        c.makeCodeLists = [dir = newDir.string() + "/"](const std::string&, RunObserver&) {
            TestCluster::instance().codeListCopy(dir);
        };
        return c;
    }
};

}  // namespace robyv::test
