#include "platform/system/EmbeddedResources.h"

#include <map>

namespace platform::system {

namespace {

// Filled by static initialisers of the generated tables, so it must exist
// before any of them runs: a function-local static, not a global.
std::map<std::string, std::span<const uint8_t>, std::less<>>& table() {
    static std::map<std::string, std::span<const uint8_t>, std::less<>> entries;
    return entries;
}

}  // namespace

std::span<const uint8_t> EmbeddedResources::get(std::string_view name) {
    const auto& entries = table();
    const auto it = entries.find(name);
    return it == entries.end() ? std::span<const uint8_t>() : it->second;
}

bool EmbeddedResources::exists(std::string_view name) { return table().contains(name); }

std::vector<std::string> EmbeddedResources::names() {
    std::vector<std::string> result;
    for (const auto& [name, bytes] : table()) result.push_back(name);
    return result;
}

bool EmbeddedResources::addTable(std::span<const Entry> entries) {
    for (const Entry& entry : entries) table()[entry.name] = entry.bytes;
    return true;
}

}  // namespace platform::system
