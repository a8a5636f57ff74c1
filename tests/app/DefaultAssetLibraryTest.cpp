/*
 * Checks how the default asset library turns a manifest file into answers about asset ids, and
 * what it does when the manifest is damaged, names unusable paths or changes during the run.
 * ManifestFolder writes real files in a test folder, and the library reads the manifest while it
 * is being constructed. Tests that look at warnings therefore set up the trace capture first and
 * construct the library after it. The live-reload test also needs a headless game, whose frames
 * move the time on which the library's timer depends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/DefaultAssetLibrary.h"
#include "core/Record.h"
#include "platform/display/PngCodec.h"
#include "platform/format/Serializer.h"
#include "platform/format/Unserializer.h"
#include "support/HeadlessGame.h"
#include "support/TestFolder.h"
#include "support/TraceCapture.h"

namespace default_asset_library_test {

namespace fs = std::filesystem;
using platform::assets::AssetType;

// A folder with a manifest and an assets folder, in the test's folder.
class ManifestFolder {
public:
    // The assets folder is made at once because manifest paths count from the manifest's own
    // folder and must stay inside assets.
    ManifestFolder() : root(testsupport::freshTestFolder("manifest")) { fs::create_directories(root / "assets"); }

    void writeText(const std::string& name, const std::string& text) const {
        // An output stream does not create folders, so a name such as "assets/hints/common.txt"
        // needs its parents made first.
        fs::create_directories((root / name).parent_path());
        // Binary mode keeps the bytes as given, which matters for the damaged manifests and the
        // exact size limits.
        std::ofstream(root / name, std::ios::binary) << text;
    }
    // A manifest of (id, path, type) records; an empty part leaves the field out.
    void writeManifest(const std::vector<std::vector<std::string>>& records) const {
        auto list = core::make<core::Array>();
        for (const auto& fields : records) {
            auto record = core::make<core::Record>();
            const char* names[] = {"id", "path", "type"};
            // The position in the list picks the field name: 0 is id, 1 is path and 2 is type.
            // Parts after the third are ignored.
            for (size_t i = 0; i < fields.size() && i < 3; ++i)
                if (!fields[i].empty()) record->set(names[i], fields[i]);
            list->push(record);
        }
        // The platform's own serialiser writes the list, so the tests need no handwritten manifest
        // text unless they want a bad one.
        writeText("manifest", platform::format::Serializer::run(core::Value(list)));
    }
    std::string manifest() const { return (root / "manifest").string(); }

    fs::path root;
};

TEST(DefaultAssetLibraryTest, AGoodManifestAnswersWhatExistsAndWhere) {
    ManifestFolder folder;
    folder.writeManifest({{"a", "assets/a.png", "IMAGE"}, {"s", "assets/s.ogg", "SOUND"}});
    testsupport::TraceCapture trace;
    // The second argument holds the program's arguments; an empty list leaves live reload off,
    // which the missing timer confirms at the end.
    DefaultAssetLibrary library(folder.manifest(), {});
    EXPECT_TRUE(trace.lines.empty());

    // A type request is looser than the type in the record: BINARY fits any known id, and an asset
    // recorded as SOUND also answers as MUSIC. An unknown id fails even for BINARY.
    const struct {
        const char* id;
        std::optional<AssetType> type;
        bool exists;
    } cases[] = {
        {"a", AssetType::IMAGE, true}, {"a", AssetType::SOUND, false}, {"a", AssetType::BINARY, true},
        {"a", std::nullopt, true},     {"s", AssetType::MUSIC, true},  {"s", AssetType::SOUND, true},
        {"s", AssetType::TEXT, false}, {"x", std::nullopt, false},     {"x", AssetType::BINARY, false},
    };
    for (const auto& c : cases) EXPECT_EQ(library.exists(c.id, c.type), c.exists) << c.id;
    EXPECT_EQ(library.list(AssetType::IMAGE), (std::vector<std::string>{"a"}));
    // The list follows the same sound and music rule as exists.
    EXPECT_EQ(library.list(AssetType::MUSIC), (std::vector<std::string>{"s"}));
    EXPECT_EQ(library.list(std::nullopt), (std::vector<std::string>{"a", "s"}));
    EXPECT_EQ(library.getPath("a"), "assets/a.png");
    EXPECT_EQ(library.getPath("x"), std::nullopt);
    // Locality does not depend on the id being known.
    EXPECT_TRUE(library.isLocal("x", std::nullopt));
    EXPECT_FALSE(library.timer);
}

TEST(DefaultAssetLibraryTest, LaterRecordsReplaceEarlierOnesOfTheSameId) {
    ManifestFolder folder;
    folder.writeManifest({{"a", "assets/a.png", "IMAGE"}, {"a", "assets/a.txt", "TEXT"}});
    DefaultAssetLibrary library(folder.manifest(), {});
    // Path and type are replaced together, so the earlier IMAGE type must not survive beside the
    // new path.
    EXPECT_EQ(library.getPath("a"), "assets/a.txt");
    EXPECT_TRUE(library.exists("a", AssetType::TEXT));
    EXPECT_FALSE(library.exists("a", AssetType::IMAGE));
}

TEST(DefaultAssetLibraryTest, BadManifestsLeaveOneWarningAndWhatWasReadBefore) {
    // The last two rows sit just above a limit. The large one has the limit's 4194304 bytes plus
    // the opening and closing letters. The other has 262144 nulls, and the list itself counts as a
    // value too, so the last null, at offset 262144, is value number 262145 and is refused.
    const struct {
        const char* what;
        std::string text;
        const char* warning;  // null: no warning at all
        std::vector<std::string> ids;
    } cases[] = {
        {"missing", "", "Warning: Could not load asset manifest (bytes was null)", {}},
        {"empty", "", nullptr, {}},
        {"damaged", "aoy2:idy1:ay4:pathy1", "Warning: Could not load asset manifest (", {}},
        {"not a list", "oy2:idy1:ag", "Warning: Could not load asset manifest (", {}},
        {"a class to create", "aCy12:orb.OrbGamegh", "Warning: Could not load asset manifest (", {}},
        {"too large",
         "a" + std::string(DefaultAssetLibrary::kMaxManifestBytes, 'n') + "h",
         "Warning: Could not load asset manifest (larger than 4194304 bytes)",
         {}},
        {"too many values",
         "a" + std::string(platform::format::Unserializer::kMaxValues, 'n') + "h",
         "Warning: Could not load asset manifest (Invalid serialised data at offset 262144: more than 262144 values)",
         {}},
    };
    for (const auto& c : cases) {
        ManifestFolder folder;
        // The missing and empty cases have the same text; they differ only in whether the file is
        // written. A missing file warns, an empty one stays silent.
        if (std::string(c.what) != "missing") folder.writeText("manifest", c.text);
        testsupport::TraceCapture trace;
        DefaultAssetLibrary library(folder.manifest(), {});
        SCOPED_TRACE(c.what);
        if (c.warning) {
            // The count matters as much as the text: one bad manifest must not produce a series of
            // warnings.
            EXPECT_EQ(trace.lines.size(), 1u);
            EXPECT_TRUE(trace.contains(c.warning));
        } else {
            EXPECT_TRUE(trace.lines.empty());
        }
        EXPECT_EQ(library.list(std::nullopt), c.ids);
    }
}

TEST(DefaultAssetLibraryTest, AnUnknownTypeEndsTheReadingAndKeepsWhatCameBefore) {
    ManifestFolder folder;
    folder.writeManifest(
        {{"a", "assets/a.png", "IMAGE"}, {"b", "assets/b.bin", "PICTURE"}, {"c", "assets/c.txt", "TEXT"}});
    testsupport::TraceCapture trace;
    DefaultAssetLibrary library(folder.manifest(), {});
    // Reading stops at the second record, so the third cannot add a warning of its own.
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_TRUE(trace.contains("Warning: Could not load asset manifest ("));
    EXPECT_TRUE(trace.contains("PICTURE"));
    EXPECT_TRUE(library.exists("a", AssetType::IMAGE));
    // The record with the unknown type leaves its path behind but no type, so getPath answers
    // while exists does not.
    EXPECT_EQ(library.getPath("b"), "assets/b.bin");
    EXPECT_FALSE(library.exists("b", std::nullopt));
    EXPECT_FALSE(library.exists("c", std::nullopt));
}

TEST(DefaultAssetLibraryTest, RecordsWithoutIdOrPathOrLeavingTheAssetsFolderAreSkippedOneLineEach) {
    ManifestFolder folder;
    // The path is judged after its dots are resolved: "assets/../manifest" ends outside the assets
    // folder and is refused, while "assets/fonts/./f.ttf" stays inside. The assets folder itself
    // is no asset either.
    folder.writeManifest({
        {"", "assets/noid.png", "IMAGE"},
        {"nopath", "", "IMAGE"},
        {"up", "assets/../manifest", "TEXT"},
        {"outside", "../secret.txt", "TEXT"},
        {"absolute", "/etc/passwd", "TEXT"},
        {"beside", "manifest", "TEXT"},
        {"folder", "assets", "BINARY"},
        {"good", "assets/fonts/./f.ttf", "FONT"},
    });
    testsupport::TraceCapture trace;
    DefaultAssetLibrary library(folder.manifest(), {});
    // Eight records go in and one is kept, so each of the other seven leaves exactly one line.
    EXPECT_EQ(trace.lines.size(), 7u);
    EXPECT_TRUE(trace.contains("no id"));
    EXPECT_TRUE(trace.contains("\"nopath\" has no path"));
    EXPECT_TRUE(trace.contains("\"/etc/passwd\", which leaves the assets folder"));
    EXPECT_EQ(library.list(std::nullopt), (std::vector<std::string>{"good"}));
    // A refused record must not be readable through its id afterwards.
    EXPECT_FALSE(library.getBytes("outside"));
}

TEST(DefaultAssetLibraryTest, AssetsAreReadFromTheirFilesBesideTheManifest) {
    ManifestFolder folder;
    folder.writeText("assets/hints/common.txt", "one\ntwo\n");
    auto picture = core::make<platform::display::BitmapData>(3, 2, true, 0xFF102030u);
    ASSERT_TRUE(platform::display::PngCodec::save(*picture, (folder.root / "assets/a.png").string()));
    folder.writeManifest({{"assets/hints/common.txt", "assets/hints/common.txt", "TEXT"},
                          {"assets/a.png", "assets/a.png", "IMAGE"},
                          {"assets/gone.png", "assets/gone.png", "IMAGE"}});
    DefaultAssetLibrary library(folder.manifest(), {});
    EXPECT_EQ(library.getText("assets/hints/common.txt"), "one\ntwo\n");
    auto bitmap = library.getBitmapData("assets/a.png");
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->get_width(), 3);
    // In a picture of 3 by 2 pixels, (2, 1) is the last one, so the whole picture must have been
    // decoded.
    EXPECT_EQ(bitmap->getPixel32(2, 1), 0xFF102030u);
    std::optional<std::string> loaded;
    // The handler must have run before loadText returns, because the result is compared without a
    // frame in between.
    library.loadText("assets/hints/common.txt", [&](std::optional<std::string> text) { loaded = text; });
    EXPECT_EQ(loaded, "one\ntwo\n");

    // The capture starts only now, so the lines it holds come from the two failing lookups.
    testsupport::TraceCapture trace;
    EXPECT_FALSE(library.getBitmapData("assets/gone.png"));
    EXPECT_FALSE(library.getText("unknown"));
    EXPECT_TRUE(trace.contains("\"unknown\""));
}

TEST(DefaultAssetLibraryTest, LiveReloadRereadsAChangedManifestAndReportsTheChangeOnce) {
    testsupport::HeadlessGame world;
    ManifestFolder folder;
    folder.writeManifest({{"a", "assets/a.png", "IMAGE"}});
    // Only the exact spelling "-livereload" turns the timer on; other case, two dashes or no dash
    // do not.
    for (const char* other : {"-LIVERELOAD", "--livereload", "livereload"})
        EXPECT_FALSE(DefaultAssetLibrary(folder.manifest(), {other}).timer) << other;

    DefaultAssetLibrary library(folder.manifest(), {"--headless", "-livereload"});
    ASSERT_TRUE(library.timer);
    // The time noted at construction is the baseline that later checks compare with.
    EXPECT_GT(library.lastModified, 0);
    int changes = 0;
    library.eventCallback = [&](platform::assets::AssetLibrary&, const std::string& type) {
        EXPECT_EQ(type, "change");
        ++changes;
    };
    // A check of an unchanged manifest must report nothing.
    world.frame(2000);
    EXPECT_EQ(changes, 0);

    // A later modification time: read again, ids added or replaced, none removed.
    folder.writeManifest({{"b", "assets/b.png", "IMAGE"}});
    // The rewrite may come so soon after the first that the file times are equal, so the time is
    // moved five seconds on to make the change certain to show.
    fs::last_write_time(folder.root / "manifest",
                        fs::last_write_time(folder.root / "manifest") + std::chrono::seconds(5));
    // Half of the 2000 used above is too short for the next check; the second frame of 1000
    // completes it and brings the report.
    world.frame(1000);
    EXPECT_EQ(changes, 0);
    world.frame(1000);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(library.exists("a", AssetType::IMAGE));
    EXPECT_TRUE(library.exists("b", AssetType::IMAGE));
    // The new time must have been remembered, or each further check would report the same change
    // again.
    world.frame(2000);
    EXPECT_EQ(changes, 1);
}

#ifdef ZV_PROGRAM_DIR
// The manifest the build writes beside the program names every asset it
// copied there, and each one can be read.
TEST(DefaultAssetLibraryTest, TheBuiltManifestNamesTheCopiedAssets) {
    testsupport::TraceCapture trace;
    DefaultAssetLibrary library(std::string(ZV_PROGRAM_DIR) + "/manifest", {});
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_TRUE(library.exists("assets/fonts/OrbPixelSmall.ttf", AssetType::FONT));
    // Reading the bytes of each listed id finds a manifest entry whose file was not copied.
    for (const std::string& id : library.list(std::nullopt)) EXPECT_TRUE(library.getBytes(id)) << id;
    // Goes beyond the bytes: the file must also load as a font.
    auto font = library.getFont("assets/fonts/OrbPixelSmall.ttf");
    EXPECT_TRUE(font);
}
#endif

}  // namespace default_asset_library_test
