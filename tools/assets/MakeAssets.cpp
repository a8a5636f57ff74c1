// Makes the game's own pictures, sounds, music and hint texts.
//
// Usage:
//   zv_make_assets <root> [pictures] [sounds] [music] [texts] [--no-speech]
//       writes the chosen families (all by default) under <root>/assets;
//       --no-speech leaves out the spoken announcements, which need espeak-ng.
//   zv_make_assets --contact <out.png> <scale> <picture>...
//       lays pictures out on one sheet, scaled up, for looking at them.
//
// Everything is drawn and synthesised here from code: the same program gives
// the same bytes on every run, so the committed assets can be checked by
// making them again and comparing.

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Pictures.h"
#include "Sounds.h"
#include "common/ContactSheet.h"

namespace {

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s <root> [pictures] [sounds] [music] [texts] [--no-speech]\n"
                 "       %s --contact <out.png> <scale> <picture>...\n",
                 program, program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(argv[0]);
    if (std::strcmp(argv[1], "--contact") == 0) {
        if (argc < 5) return usage(argv[0]);
        std::vector<std::string> pictures(argv + 4, argv + argc);
        return tools::writeContactSheet(argv[2], std::atoi(argv[3]), pictures) ? 0 : 1;
    }
    std::set<std::string> families;
    bool speech = true;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-speech")
            speech = false;
        else if (a == "pictures" || a == "sounds" || a == "music" || a == "texts")
            families.insert(a);
        else
            return usage(argv[0]);
    }
    auto wanted = [&](const char* f) { return families.empty() || families.count(f) != 0; };

    tools::AssetWriter out(argv[1]);
    if (wanted("pictures")) {
        tools::makeKnightPictures(out);
        tools::makeArenaPictures(out);
        tools::makeMenuPictures(out);
        tools::makeResultsPictures(out);
    }
    if (wanted("sounds")) {
        tools::makeEffectSounds(out);
        tools::makeMenuSounds(out);
        if (speech && !tools::makeSpokenSounds(out)) {
            std::fprintf(stderr, "%s: the spoken announcements need espeak-ng (or pass --no-speech)\n", argv[0]);
            return 1;
        }
    }
    if (wanted("music")) tools::makeMusic(out);
    if (wanted("texts")) tools::makeHints(out);
    std::printf("%zu files written under %s\n", out.written().size(), argv[1]);
    return out.failures() == 0 ? 0 : 1;
}
