/*
 * Records everything a run tells its observer, in memory, so that tests can check the log, boxes,
 * questions, notes, parts and progress afterwards. Each override takes the mutex before touching
 * its vector, so runs that report from several threads keep whole entries. Questions are recorded
 * and answered with the fixed `answer`. `DumpOnFailure` reads the same public vectors to print the
 * log when a test has failed.
 */
#pragma once
// A run observer for tests: keeps the log as the list would show it, every
// box and question, and answers questions as told.

#include "run_observer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace robyv::test {

struct RecordedBox {
    BoxKind kind;
    std::string text;
    std::string details;
};

// The public vectors are the recorded data; each override appends to them under `m_`.
class RecordingObserver : public RunObserver {
public:
    std::vector<std::string> lines;
    std::vector<std::string> details;
    std::vector<RecordedBox> boxes;
    std::vector<std::string> questions;
    std::vector<std::string> notes;
    // Each entry is number/count, a space, then the part's name as given.
    std::vector<std::string> parts;  // "2/3 [102] Obec B"
    bool answer = true;  // the answer to every question
    // Counts only progress calls; their totals are not kept.
    long long progressCalls = 0;
    // Told of every progress report, before it is counted (a test's hook).
    std::function<void(const std::string& what, long long done)> onProgress;

    void logAdd(const std::string& line) override {
        const std::lock_guard lock(m_);
        lines.push_back(line);
    }
    void logReplaceLast(const std::string& line) override {
        const std::lock_guard lock(m_);
        // Replacing with nothing logged is a failure of the test, not of the run: the failure is
        // recorded and the log is left as it was.
        if (lines.empty()) {
            ADD_FAILURE() << "replace on an empty log: " << line;
            return;
        }
        lines.back() = line;
    }
    void logAppendLast(const std::string& text) override {
        const std::lock_guard lock(m_);
        // As with replace, an empty log records a failure and gains no line.
        if (lines.empty()) {
            ADD_FAILURE() << "append on an empty log: " << text;
            return;
        }
        lines.back() += text;
    }
    void logClear() override {
        const std::lock_guard lock(m_);
        lines.clear();
    }
    void logDetail(const std::string& text) override {
        const std::lock_guard lock(m_);
        details.push_back(text);
    }
    bool ask(const std::string& question) override {
        const std::lock_guard lock(m_);
        questions.push_back(question);
        return answer;
    }
    void messageBox(BoxKind kind, const std::string& text, const std::string& d) override {
        const std::lock_guard lock(m_);
        boxes.push_back({kind, text, d});
    }
    void progress(const std::string& what, long long done, long long) override {
        // The hook runs before the lock is taken, so it may call this observer's other methods
        // without blocking on the non-recursive mutex.
        if (onProgress) onProgress(what, done);
        const std::lock_guard lock(m_);
        ++progressCalls;
    }
    void partStarted(std::size_t number, std::size_t count, const std::string& name) override {
        const std::lock_guard lock(m_);
        parts.push_back(std::to_string(number) + "/" + std::to_string(count) + " " + name);
    }
    void note(const std::string& text) override {
        const std::lock_guard lock(m_);
        notes.push_back(text);
    }

    // The texts of the boxes of one kind.
    std::vector<std::string> boxTexts(BoxKind kind) const {
        std::vector<std::string> out;
        for (const auto& b : boxes)
            if (b.kind == kind) out.push_back(b.text);
        return out;
    }

private:
    std::mutex m_;
};

// Prints the recorded log when the test it lives in has failed.
class DumpOnFailure {
public:
    explicit DumpOnFailure(const RecordingObserver& o) : o_(o) {}
    // Runs at the end of the scope it was declared in, so it sees every failure of the current
    // test up to that point.
    ~DumpOnFailure() {
        if (!::testing::Test::HasFailure()) return;
        std::string text = "recorded log:\n";
        for (const auto& l : o_.lines) text += "  " + l + "\n";
        for (const auto& d : o_.details) text += "  detail: " + d + "\n";
        for (const auto& b : o_.boxes) text += "  box: " + b.text + " / " + b.details + "\n";
        std::fputs(text.c_str(), stderr);
    }

private:
    const RecordingObserver& o_;
};

}  // namespace robyv::test
