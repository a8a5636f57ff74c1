#pragma once
// Opens a web address in the user's browser.
//
// Only http and https addresses with a host are opened; anything else (other
// schemes, control characters or spaces, no host) is refused with a trace
// line, since an address can come from outside data. The browser is started
// through the desktop's opener program directly, never through a shell, so
// the address is one argument and nothing in it is interpreted. In a
// headless run nothing is opened.

#include <functional>
#include <string>
#include <vector>

namespace platform::system {

class Browser {
public:
    // Starts the program named by argv[0] with those arguments; true when it
    // was started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // `target` names the browser window; the desktop opener has no such
    // notion, so it is not used. Answers whether the browser was asked.
    static bool openUrl(const std::string& url, const std::string& target = "");
    // True for the addresses openUrl accepts.
    static bool acceptable(const std::string& url);
    // Replaces the launcher (tests); an empty one restores the default.
    static void setLauncher(Launcher launcher);
};

}  // namespace platform::system
