#pragma once
// The one exception family of the suite.

#include <stdexcept>
#include <string>

namespace robyv {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed call into the database layer: the client code of the call (6420 no
// server, 7200 any SQL error, ...) and the native SQL error number (0 when the
// error carries none). The text is the server's or the rule's own text.
class DbError : public Error {
public:
    DbError(int clientCode, int nativeCode, const std::string& text, std::string sqlState = {})
        : Error(text), clientCode_(clientCode), nativeCode_(nativeCode), sqlState_(std::move(sqlState)) {}
    int clientCode() const noexcept { return clientCode_; }
    int nativeCode() const noexcept { return nativeCode_; }
    const std::string& sqlState() const noexcept { return sqlState_; }

private:
    int clientCode_;
    int nativeCode_;
    std::string sqlState_;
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
