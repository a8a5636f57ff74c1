// Writes the asset manifest: every file under <root>/assets, sorted by path,
// as a record {id, path, type} in the value serialiser's text form. The id
// and the path are both the file's path from <root> ("assets/fonts/x.ttf");
// the type follows from the extension (and a "music" folder for sounds).
//
// Usage: zv_make_manifest <root> <manifest file>
//
// The manifest is written to a temporary file beside it and renamed over it,
// so a reader never sees half of one.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/Record.h"
#include "platform/format/Serializer.h"
#include "platform/system/FileSystem.h"

namespace fs = std::filesystem;

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string assetType(const fs::path& relative) {
    const std::string extension = lowerCase(relative.extension().string());
    if (extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".gif") return "IMAGE";
    if (extension == ".ogg" || extension == ".wav" || extension == ".mp3") {
        for (const auto& part : relative)
            if (lowerCase(part.string()) == "music") return "MUSIC";
        return "SOUND";
    }
    if (extension == ".ttf" || extension == ".otf") return "FONT";
    if (extension == ".txt" || extension == ".json" || extension == ".xml" || extension == ".fnt" ||
        extension == ".csv")
        return "TEXT";
    return "BINARY";
}

bool hidden(const fs::path& relative) {
    for (const auto& part : relative)
        if (!part.empty() && part.string().front() == '.') return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <root> <manifest file>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path output = argv[2];
    const fs::path assets = root / "assets";
    std::error_code error;
    if (!fs::is_directory(assets, error)) {
        std::fprintf(stderr, "%s: no assets folder at %s\n", argv[0], assets.string().c_str());
        return 1;
    }

    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(assets, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const fs::path relative = it->path().lexically_relative(root);
        if (!hidden(relative)) files.push_back(relative.generic_string());
    }
    if (error) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], assets.string().c_str(), error.message().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());

    auto records = core::make<core::Array>();
    for (const std::string& file : files)
        records->push(core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{
            {"id", file}, {"path", file}, {"type", assetType(file)}}));

    std::string text;
    try {
        text = platform::format::Serializer::run(core::Value(records));
    } catch (const core::Error& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    const std::string problem = platform::system::FileSystem::writeAtomically(
        output.string(), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], problem.c_str());
        return 1;
    }
    return 0;
}
