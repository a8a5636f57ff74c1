/*
 * Keeps one process-wide table of fonts by family name and picks the font that a family is drawn
 * with. The other registration calls hand their font to the registerFont overload that takes a
 * finished font, the one place that writes to the table. resolve tries that table, then a mapped
 * system file, then the default font; the last two are loaded on first demand and the outcome,
 * good or bad, is kept until reset.
 */
#include "platform/text/FontRegistry.h"

#include <map>
#include <set>

#include "core/Error.h"
#include "core/Trace.h"
#include "platform/system/EmbeddedResources.h"

namespace platform::text {

namespace {

struct Registry {
    std::map<std::string, core::Ref<Font>> registered;
    // System families already looked for: the font, or null when it could
    // not be read (so a missing file is tried and reported once).
    std::map<std::string, core::Ref<Font>> system;
    std::set<std::string> reported;
    core::Ref<Font> defaultFont;
    bool defaultTried = false;
};

// Built on the first call, so code that registers a font during static initialisation still finds
// the maps constructed.
Registry& registry() {
    static Registry r;
    return r;
}

// System families that a program may name without shipping the font.
const char* systemFontPath(const std::string& family) {
    if (family == "Arial") return FontRegistry::SANS_FONT_PATH;
    return nullptr;
}

core::Ref<Font> fontFromResource(const std::string& resourceName) {
    const auto bytes = system::EmbeddedResources::get(resourceName);
    if (bytes.empty()) {
        core::trace("Font: no embedded resource named \"" + resourceName + "\"");
        return nullptr;
    }
    // Nothing is copied here, so the resource bytes must outlive the font. No name is passed, so
    // the font goes by its own full name.
    return Font::fromStaticBytes(bytes, "\"" + resourceName + "\"");
}

}  // namespace

void FontRegistry::registerFont(const core::Ref<Font>& font) {
    if (font && font->isUsable()) registry().registered[font->get_fontName()] = font;
}

core::Ref<Font> FontRegistry::registerFont(const core::ClassInfo& fontClass) {
    if (!fontClass.isSubclassOf(Font::staticClass()))
        throw core::Error("FontRegistry.registerFont: " + fontClass.name() + " is not a font class");
    auto font = core::ref_cast<Font>(fontClass.create());
    if (!font || !font->isUsable()) return nullptr;
    registerFont(font);
    return font;
}

core::Ref<Font> FontRegistry::registerFont(const std::string& family, std::span<const uint8_t> bytes) {
    auto font = Font::fromBytes(bytes, "\"" + family + "\"", family);
    // A null font passes through unharmed, so the result needs no check before it is returned.
    registerFont(font);
    return font;
}

core::Ref<Font> FontRegistry::registerEmbeddedFont(const std::string& resourceName) {
    auto font = fontFromResource(resourceName);
    registerFont(font);
    return font;
}

core::Ref<Font> FontRegistry::find(const std::string& family) {
    const auto& registered = registry().registered;
    const auto it = registered.find(family);
    return it == registered.end() ? nullptr : it->second;
}

core::Ref<Font> FontRegistry::defaultFont() {
    Registry& r = registry();
    if (!r.defaultTried) {
        // Set before the load, so a failed read is remembered as null instead of being repeated,
        // with its trace, on each fallback.
        r.defaultTried = true;
        r.defaultFont = fontFromResource(DEFAULT_FONT_RESOURCE);
    }
    return r.defaultFont;
}

core::Ref<Font> FontRegistry::resolve(const std::string& family) {
    if (auto font = find(family)) return font;
    Registry& r = registry();
    if (const char* path = systemFontPath(family)) {
        auto it = r.system.find(family);
        if (it == r.system.end()) it = r.system.emplace(family, Font::fromFile(path, {})).first;
        if (it->second) return it->second;
        if (r.reported.insert(family).second)
            core::trace("Font \"" + family + "\": " + path + " could not be read; using \"" + DEFAULT_FONT_NAME +
                        "\" instead");
        return defaultFont();
    }
    // The default family is normally not in the table, so without the name test asking for it
    // would be traced as unknown.
    if (family != DEFAULT_FONT_NAME && r.reported.insert(family).second)
        core::trace("Font \"" + family + "\" is not registered; using \"" + DEFAULT_FONT_NAME + "\" instead");
    return defaultFont();
}

void FontRegistry::reset() { registry() = Registry(); }

}  // namespace platform::text
