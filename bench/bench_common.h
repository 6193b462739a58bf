// What the benchmarks share: timing, percentiles, reading their SQL files and
// scanning their command lines.
#pragma once

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace robyv::bench {

using Clock = std::chrono::steady_clock;

inline double ElapsedMs(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The nearest-rank percentile (p from 0 to 1) of the samples; 0 without any.
inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A benchmark's command line: options, some with a value, and the sizes of
// the registers to generate as plain numbers. -h shows the usage; an unknown
// option or a missing value shows it and ends the program with status 2.
class CommandLine {
public:
    CommandLine(int argc, char** argv, std::string usage) : args_(argv + 1, argv + argc), usage_(std::move(usage)) {}

    // Hands every option to `option`, which takes what it knows (reading its
    // value through value() or atLeast()) and answers false for the rest.
    // Returns the sizes given, or `defaultSizes` when none is.
    std::vector<int> scan(const std::function<bool(const std::string&)>& option, std::vector<int> defaultSizes) {
        std::vector<int> sizes;
        for (pos_ = 0; pos_ < args_.size(); ++pos_) {
            const std::string& a = args_[pos_];
            if (a == "-h" || a == "--help") fail(0);
            if (!a.empty() && std::isdigit(static_cast<unsigned char>(a[0])))
                sizes.push_back(std::stoi(a));
            else if (!option(a))
                fail(2);
        }
        return sizes.empty() ? defaultSizes : sizes;
    }

    // The value of the option being scanned.
    std::string value() {
        if (pos_ + 1 >= args_.size()) fail(2);
        return args_[++pos_];
    }

    // The value as a number, raised to `least` when smaller.
    int atLeast(int least) { return std::max(least, std::stoi(value())); }

private:
    [[noreturn]] void fail(int status) const {
        std::cerr << usage_ << "\n";
        std::exit(status);
    }

    std::vector<std::string> args_;
    std::string usage_;
    std::size_t pos_ = 0;
};

}  // namespace robyv::bench
