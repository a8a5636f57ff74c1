// The program's asset library reading any manifest: some assets or none,
// never a path outside the assets folder.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../FuzzSupport.h"
#include "app/DefaultAssetLibrary.h"

namespace {

// One file in the run's scratch folder, rewritten for each input, named
// from that folder: the folder's name differs from run to run, and through
// the asset paths made from it, so would the inputs a seeded run tries.
const char* manifestPath() {
    static const bool moved = ::chdir(fuzzsupport::scratchFolder("manifest").c_str()) == 0;
    if (!moved) fuzzsupport::broken("cannot enter the scratch folder");
    return "manifest";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    const std::string path = manifestPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) fuzzsupport::broken("cannot write the manifest");
    if (size && std::fwrite(data, 1, size, file) != size) fuzzsupport::broken("cannot write the manifest");
    std::fclose(file);
    auto library = core::make<DefaultAssetLibrary>(path, std::vector<std::string>{});
    for (const auto& [id, assetPath] : library->path)
        if (!DefaultAssetLibrary::insideAssetsFolder(assetPath)) fuzzsupport::broken("a path leaves the assets folder");
    return 0;
}
