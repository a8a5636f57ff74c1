#include "utilities/LeaderboardService.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "core/Number.h"
#include "core/Trace.h"
#include "platform/net/URLRequest.h"
#include "platform/system/FileSystem.h"

namespace utilities {

namespace {

// A settings file is a few lines; anything larger is not one.
constexpr size_t kMaxSettingsFileBytes = 64 * 1024;

std::string trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// A '#' starts a comment at the start of a line or after white space; inside
// a value (a key may hold one) it is part of the value.
std::string_view withoutComment(std::string_view line) {
    for (size_t at = line.find('#'); at != std::string_view::npos; at = line.find('#', at + 1))
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') return line.substr(0, at);
    return line;
}

struct Settings {
    std::string url, privateKey, publicKey;
};

// Why the settings file cannot be read, or an empty text (a missing file is
// no problem: nothing is set). The path is examined before it is opened: a
// pipe there would wait for a writer, and a loop of symbolic links is
// reported by the system after a bounded number of steps.
std::string settingsFileProblem(const std::string& path, bool& missing) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            missing = true;
            return {};
        }
        if (errno == ELOOP) return "a loop of symbolic links";
        return std::strerror(errno);
    }
    if (S_ISDIR(info.st_mode)) return "a folder, not a file";
    if (S_ISFIFO(info.st_mode)) return "a named pipe, not a file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device, not a file";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    return {};
}

void readSettingsFile(const std::string& path, Settings& settings) {
    if (path.empty()) return;
    bool missing = false;
    std::string problem = settingsFileProblem(path, missing);
    if (missing) return;
    std::optional<std::vector<uint8_t>> bytes;
    if (problem.empty()) bytes = platform::system::FileSystem::readBytes(path, kMaxSettingsFileBytes, problem);
    if (!bytes) {
        core::trace("Online leaderboard: ignoring the settings file " + path + " (" + problem + ")");
        return;
    }
    const std::string text(bytes->begin(), bytes->end());
    size_t start = 0;
    int lineNumber = 0, badLines = 0, firstBadLine = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        line = withoutComment(line);
        if (trim(line).empty()) continue;
        const size_t equals = line.find('=');
        const std::string key = trim(line.substr(0, equals == std::string_view::npos ? 0 : equals));
        std::string value = equals == std::string_view::npos ? std::string() : trim(line.substr(equals + 1));
        if (equals != std::string_view::npos && key == "url") {
            settings.url = std::move(value);
        } else if (equals != std::string_view::npos && key == "private_key") {
            settings.privateKey = std::move(value);
        } else if (equals != std::string_view::npos && key == "public_key") {
            settings.publicKey = std::move(value);
        } else if (badLines++ == 0) {
            firstBadLine = lineNumber;
        }
    }
    // One line for the whole file. The lines themselves may hold a key: only
    // their numbers are told.
    if (badLines == 1)
        core::trace("Online leaderboard: line " + std::to_string(firstBadLine) + " of " + path +
                    " is not \"url\", \"private_key\" or \"public_key\" = value; it is ignored");
    else if (badLines > 1)
        core::trace("Online leaderboard: " + std::to_string(badLines) + " lines of " + path +
                    " are not \"url\", \"private_key\" or \"public_key\" = value (the first is line " +
                    std::to_string(firstBadLine) + "); they are ignored");
}

void readEnvironment(const char* name, std::string& value) {
    if (const char* v = std::getenv(name); v && *v) value = trim(v);
}

bool hasControlOrSpace(std::string_view text) {
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

std::string LeaderboardService::settingsPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.config";
    } else {
        return {};
    }
    return base + "/zorpvroktz/leaderboard.conf";
}

std::optional<LeaderboardService> LeaderboardService::fromSettings() {
    Settings settings;
    readSettingsFile(settingsPath(), settings);
    readEnvironment("ZV_LEADERBOARD_URL", settings.url);
    readEnvironment("ZV_LEADERBOARD_PRIVATE_KEY", settings.privateKey);
    readEnvironment("ZV_LEADERBOARD_PUBLIC_KEY", settings.publicKey);

    // Nothing set at all is the usual case: the board is simply off.
    if (settings.url.empty() && settings.privateKey.empty() && settings.publicKey.empty()) return std::nullopt;
    auto off = [](const std::string& why) {
        core::trace("Online leaderboard is off: " + why);
        return std::nullopt;
    };
    if (settings.url.empty() || settings.privateKey.empty() || settings.publicKey.empty())
        return off("it needs an address, a private key and a public key");
    std::string& url = settings.url;
    // The address is the start of every request: it may name the service
    // and a folder, nothing that would change the path or query we append.
    if (platform::net::httpSchemeLength(url) == 0 || hasControlOrSpace(url) ||
        url.find_first_of("?#") != std::string::npos)
        return off("its address must be an http or https address without a query");
    while (url.size() > platform::net::httpSchemeLength(url) && url.back() == '/') url.pop_back();
    if (url.size() == platform::net::httpSchemeLength(url)) return off("its address names no host");
    return LeaderboardService{std::move(settings.url), std::move(settings.privateKey), std::move(settings.publicKey)};
}

std::string LeaderboardService::encodePathSegment(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    // "." and ".." would be read as a folder step, not as a name.
    if (out == "." || out == "..") {
        std::string dots;
        for (size_t i = 0; i < out.size(); ++i) dots += "%2E";
        return dots;
    }
    return out;
}

std::string LeaderboardService::addAddress(std::string_view name, int32_t score) const {
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return baseUrl + "/lb/" + encodePathSegment(privateKey) + "/add/" + encodePathSegment(upper) + "/" +
           core::formatInt(score);
}

std::string LeaderboardService::listAddress(int32_t amount, int32_t r) const {
    return baseUrl + "/lb/" + encodePathSegment(publicKey) + "/json/" + core::formatInt(amount) +
           "/?r=" + core::formatInt(r);
}

}  // namespace utilities
