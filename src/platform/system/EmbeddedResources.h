#pragma once
// Named byte blobs compiled into the program: the default font, the engine's
// logo and default sprite picture. The build embeds files with
// zv_embed_resources (cmake/ZvEmbed.cmake), whose generated table registers
// itself here before main runs; the bytes live in the program's read-only
// data for the whole run, so the spans handed out never dangle.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::system {

class EmbeddedResources {
public:
    struct Entry {
        const char* name;
        std::span<const uint8_t> bytes;
    };

    // The bytes of a resource, or an empty span when there is none by that name.
    static std::span<const uint8_t> get(std::string_view name);
    static bool exists(std::string_view name);
    // Every resource name, sorted.
    static std::vector<std::string> names();

    // Called by the generated tables. A later table's entry replaces an
    // earlier one of the same name. Answers true (the tables keep the result
    // to run this at start-up).
    static bool addTable(std::span<const Entry> entries);
};

}  // namespace platform::system
