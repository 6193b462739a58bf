#pragma once
// The one exception family of the suite.

#include <stdexcept>
#include <string>

namespace robyv {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the server said besides its message, in its own language.
struct ServerWords {
    std::string detail;
    std::string context;
    std::string constraint;
};

// A failed call into the database layer: the client code of the call (6420 no
// server, 7200 any SQL error, ...) and the native SQL error number (0 when the
// error carries none). The text is the server's or the rule's own text.
class DbError : public Error {
public:
    DbError(int clientCode, int nativeCode, const std::string& text, std::string sqlState = {}, ServerWords words = {})
        : Error(text), clientCode_(clientCode), nativeCode_(nativeCode), sqlState_(std::move(sqlState)),
          words_(std::move(words)) {}
    int clientCode() const noexcept { return clientCode_; }
    int nativeCode() const noexcept { return nativeCode_; }
    const std::string& sqlState() const noexcept { return sqlState_; }
    const std::string& detail() const noexcept { return words_.detail; }
    const std::string& context() const noexcept { return words_.context; }
    const std::string& constraint() const noexcept { return words_.constraint; }
    // The message with its detail and context, one a line: what a person
    // reads behind a translated box or log line.
    std::string serverText() const {
        std::string out = what();
        if (!words_.detail.empty()) out += "\n" + words_.detail;
        if (!words_.context.empty()) out += "\n" + words_.context;
        return out;
    }

private:
    int clientCode_;
    int nativeCode_;
    std::string sqlState_;
    ServerWords words_;
};

// Set-up errors that never reached a server: an alias that is not defined,
// no connect path, a settings file that cannot be read or written.
class ConfigError : public Error {
public:
    using Error::Error;
};

// File-system failures outside the database server.
class FileError : public Error {
public:
    using Error::Error;
};

}  // namespace robyv
