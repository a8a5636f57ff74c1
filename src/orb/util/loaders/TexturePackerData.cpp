/*
 * Turns an atlas picture id and a JSON description into a list of frames, all during construction.
 * parseData has the picture cached through LoaderServices, then reads and parses the text and
 * walks its "frames" list, making one TextureAtlasFrame per named entry. Unreadable text and bad
 * JSON are traced, not thrown. AtlasEntryReader turns misshapen members into 0 or false, so one
 * bad member does not cost the whole entry.
 */
#include "orb/util/loaders/TexturePackerData.h"

#include <utility>

#include "core/Error.h"
#include "core/Record.h"
#include "core/Trace.h"
#include "orb/util/OrbDestroyUtil.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "orb/util/loaders/LoaderServices.h"
#include "platform/format/JsonReader.h"

namespace orb::util::loaders {

namespace {

// Reads the members of one "frames" entry. The format counts a missing number
// as 0 and a missing flag as false; anything else out of shape reads the same
// way and is named in one trace line per entry.
class AtlasEntryReader {
public:
    AtlasEntryReader(const core::Record& entry, std::string place) : _entry(entry), _place(std::move(place)) {}

    core::Ref<core::Record> object(const char* member) {
        core::Ref<core::Record> object = _entry.get(member).as<core::Record>();
        if (!object) note(std::string("no \"") + member + "\" object");
        return object;
    }
    double number(const core::Record* object, const char* objectName, const char* member) {
        // object() has already noted the missing object, so a lost "frame" adds one problem to the
        // line and not four more.
        if (!object) return 0;
        core::Value value = object->get(member);
        if (value.isNull()) return 0;
        if (value.isNumber()) return value.asFloat();
        note(std::string("\"") + objectName + "\".\"" + member + "\" is not a number");
        return 0;
    }
    bool flag(const char* member) {
        core::Value value = _entry.get(member);
        if (value.isNull()) return false;
        if (value.isBool()) return value.asBool();
        note(std::string("\"") + member + "\" is not true or false");
        return false;
    }
    // The line for the whole entry, if anything was out of shape.
    void report() const {
        if (!_problems.empty()) core::trace(_place + ": " + _problems + "; read as 0 or false");
    }

private:
    // Joins the problems in the order they were met, for example: "trimmed" is not true or false,
    // no "frame" object.
    void note(const std::string& problem) {
        if (!_problems.empty()) _problems += ", ";
        _problems += problem;
    }

    // Held by reference, so the reader must not outlive the record; the loop in parseData keeps
    // the record alive through its own Ref.
    const core::Record& _entry;
    std::string _place;
    std::string _problems;
};

}  // namespace

TexturePackerData::TexturePackerData(std::optional<std::string> description, std::optional<std::string> assetName)
    : assetName(std::move(assetName)), description(std::move(description)) {
    // A virtual call made in a constructor runs this class's parseData, even when a derived class
    // overrides it.
    parseData();
}

void TexturePackerData::parseData() {
    // Frames that were read already turn a second call into a no-op, so they are not doubled. If
    // the first try gave no frames, a later call starts again from the picture.
    if (!frames.empty() || !assetName || !description) return;

    // The picture is cached even if the description then proves unreadable. A missing picture only
    // leaves asset null; the frames are still read.
    core::Ref<CachedGraphics> picture = LoaderServices::addAssetToCache(*assetName);
    asset = picture ? picture->bitmap : nullptr;

    const std::string place = "TexturePackerData: atlas description \"" + *description + "\"";
    std::optional<std::string> text = LoaderServices::loadText(*description);
    if (!text) {
        core::trace(place + " could not be read; the atlas has no frames");
        return;
    }
    core::Value json;
    // Catching the parse error here keeps a malformed description from failing the constructor.
    try {
        json = platform::format::JsonReader::parse(*text);
    } catch (const core::Error& error) {
        core::trace(place + " is not JSON (" + error.message() + "); the atlas has no frames");
        return;
    }
    core::Ref<core::Record> root = json.as<core::Record>();
    // Only a list will do: a description that keeps its frames as an object keyed by file name
    // ends in the trace below.
    core::Ref<core::Array> list = root ? root->get("frames").as<core::Array>() : nullptr;
    if (!list) {
        core::trace(place + " has no \"frames\" list; the atlas has no frames");
        return;
    }

    const std::vector<core::Value> entries = list->items;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string entryPlace = place + " entry " + std::to_string(i);
        core::Ref<core::Record> entry = entries[i].as<core::Record>();
        const core::Value filenameValue = entry ? entry->get("filename") : core::Value();
        // The pointer refers to text held by filenameValue, so that value has to live as long as
        // the pointer is used.
        const std::string* filename = filenameValue.stringPtr();
        if (!entry || !filename) {
            // Without a name a frame can be neither found nor filed.
            core::trace(entryPlace + " has no \"filename\" text; skipped");
            continue;
        }
        AtlasEntryReader reader(*entry, entryPlace + " (\"" + *filename + "\")");
        auto atlasFrame = core::make<TextureAtlasFrame>();
        atlasFrame->trimmed = reader.flag("trimmed");
        atlasFrame->rotated = reader.flag("rotated");
        atlasFrame->name = *filename;

        core::Ref<core::Record> sourceSize = reader.object("sourceSize");
        atlasFrame->sourceSize = OrbPoint::get(reader.number(sourceSize.get(), "sourceSize", "w"),
                                               reader.number(sourceSize.get(), "sourceSize", "h"));
        core::Ref<core::Record> spriteSourceSize = reader.object("spriteSourceSize");
        atlasFrame->offset = OrbPoint::get(reader.number(spriteSourceSize.get(), "spriteSourceSize", "x"),
                                           reader.number(spriteSourceSize.get(), "spriteSourceSize", "y"));

        core::Ref<core::Record> area = reader.object("frame");
        const double x = reader.number(area.get(), "frame", "x");
        const double y = reader.number(area.get(), "frame", "y");
        const double w = reader.number(area.get(), "frame", "w");
        const double h = reader.number(area.get(), "frame", "h");
        // A rotated entry lists its upright size; it is stored turned.
        if (atlasFrame->rotated) {
            // With x 10, y 20, w 30 and h 50 the stored area is 50 wide and 30 high at (10, 20).
            atlasFrame->frame = platform::geom::Rectangle(x, y, h, w);
            atlasFrame->additionalAngle = -90;
        } else {
            atlasFrame->frame = platform::geom::Rectangle(x, y, w, h);
            atlasFrame->additionalAngle = 0;
        }
        // Has to follow the last read, because a problem noted later would not appear in the line.
        reader.report();
        frames.push_back(atlasFrame);
    }
}

// With both ids cleared, a later parseData returns at its first check, so a destroyed atlas cannot
// fill itself again.
void TexturePackerData::destroy() {
    OrbDestroyUtil::destroyArray(&frames);
    assetName.reset();
    description.reset();
    asset = nullptr;
}

CORE_DEFINE_CLASS(TexturePackerData, "orb.util.loaders.TexturePackerData", core::Object, [](core::ClassInfo& c) {
    c.field("asset", &TexturePackerData::asset);
    c.function("parseData", &TexturePackerData::parseData);
    c.function("destroy", &TexturePackerData::destroy);
})

}  // namespace orb::util::loaders
