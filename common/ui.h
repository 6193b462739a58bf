#pragma once
// What the non-window code needs from a user interface: boxes and a chance
// for the window to stay alive during a wait. Windows and tests implement it.

#include <string>

namespace robyv {

class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual void errorBox(const std::string& text) = 0;        // single OK button
    virtual void warningBox(const std::string& text) = 0;      // single OK button
    virtual void informationBox(const std::string& text) = 0;  // single OK button
    virtual void plainBox(const std::string& text) = 0;        // plain message box
    virtual void processEvents() {}
};

}  // namespace robyv
