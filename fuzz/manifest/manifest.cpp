// The program's asset library reading any manifest: some assets or none,
// never a path outside the assets folder.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../FuzzSupport.h"
#include "app/DefaultAssetLibrary.h"

namespace {

// One file per process, rewritten for each input. Its name is kept in
// storage that nothing frees, so that the removal at exit can still read it
// (a static string would be destroyed before the exit handler runs, as it is
// made after the handler is registered).
const char* manifestPath() {
    static char name[] = "/tmp/zv-fuzz-manifest-XXXXXX";
    static const bool made = [] {
        const int fd = ::mkstemp(name);
        if (fd < 0) fuzzsupport::broken("no temporary file for the manifest");
        ::close(fd);
        std::atexit([] { ::unlink(name); });
        return true;
    }();
    (void)made;
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    const char* path = manifestPath();
    std::FILE* file = std::fopen(path, "wb");
    if (!file) fuzzsupport::broken("cannot write the manifest");
    if (size && std::fwrite(data, 1, size, file) != size) fuzzsupport::broken("cannot write the manifest");
    std::fclose(file);
    auto library = core::make<DefaultAssetLibrary>(path, std::vector<std::string>{});
    for (const auto& [id, assetPath] : library->path)
        if (!DefaultAssetLibrary::insideAssetsFolder(assetPath)) fuzzsupport::broken("a path leaves the assets folder");
    return 0;
}
