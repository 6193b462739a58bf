#pragma once
// A run observer for tests: keeps the log as the list would show it, every
// box and question, and answers questions as told.

#include "ui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace robyv::test {

struct RecordedBox {
    BoxKind kind;
    std::string text;
    std::string details;
};

class RecordingObserver : public RunObserver {
public:
    std::vector<std::string> lines;
    std::vector<std::string> details;
    std::vector<RecordedBox> boxes;
    std::vector<std::string> questions;
    bool answer = true;  // the answer to every question
    long long progressCalls = 0;

    void logAdd(const std::string& line) override {
        const std::lock_guard lock(m_);
        lines.push_back(line);
    }
    void logReplaceLast(const std::string& line) override {
        const std::lock_guard lock(m_);
        if (lines.empty()) {
            ADD_FAILURE() << "replace on an empty log: " << line;
            return;
        }
        lines.back() = line;
    }
    void logAppendLast(const std::string& text) override {
        const std::lock_guard lock(m_);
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
    void progress(const std::string&, long long, long long) override {
        const std::lock_guard lock(m_);
        ++progressCalls;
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
