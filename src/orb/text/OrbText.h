#pragma once
// The engine's text object: a sprite whose picture is a platform text field
// rendered into a bitmap of its own.
//
// Every change (text, size, font, colour, style, alignment, width, border,
// range formats, filters, alpha) goes to the text field at once but only
// marks the sprite dirty; the sprite's draw then calls calcFrame, which
// renders once however many changes came before: it sizes the bitmap to the
// laid-out text (a new cache entry only when the size changes), draws the
// border or shadow copies in the border colour, then the text over them.
// From then on the text is drawn like any sprite, as tiles through the
// cameras. A text's colour lives in its formats, never in a tint.
//
// The text owns its text field, its formats, its range-format records and
// its shadow offset point; it holds one cache entry under a key of its own
// ("text", "text0", ...), released by destroy. After destroy `textField` is
// null, and calcFrame and the width and size accessors do nothing.
//
// Construction. A subclass's overrides (OrbTextField's regenGraphics and
// set_height) must run during construction, so a subclass builds its base
// with the Deferred tag and calls constructText itself, as OrbObject's
// subclasses call construct.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/OrbSprite.h"
#include "orb/text/OrbTextFormat.h"
#include "orb/util/OrbPoint.h"
#include "platform/filters/BitmapFilter.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

namespace orb::text {

class OrbText : public OrbSprite {
    CORE_CLASS(OrbText)
public:
    // Border styles.
    static constexpr int32_t BORDER_NONE = 0;
    // Copies displaced down and to the right.
    static constexpr int32_t BORDER_SHADOW = 1;
    // Eight copies around the text per pass.
    static constexpr int32_t BORDER_OUTLINE = 2;
    // Four diagonal copies per pass.
    static constexpr int32_t BORDER_OUTLINE_FAST = 3;

    // A fieldWidth of 0 or less sizes the field to its text without
    // wrapping; a positive one fixes the width and wraps.
    explicit OrbText(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = "", int32_t size = 8,
                     bool embedded = true);

    // Fields written through their setters.
    int32_t borderStyle = BORDER_NONE;
    // 0xRRGGBB.
    int32_t borderColor = 0;
    double borderSize = 1.0;
    // 0 to 1: the share of borderSize drawn as separate passes.
    double borderQuality = 1.0;
    // The shadow's displacement in units of borderSize.
    core::Ref<util::OrbPoint> shadowOffset;
    core::Ref<platform::text::TextField> _textField;
    // The format of the whole text.
    core::Ref<platform::text::TextFormat> _defaultFormat;
    // The working copy each render fills and applies.
    core::Ref<platform::text::TextFormat> _formatAdjusted;
    // Kept sorted by start when added.
    std::vector<core::Ref<OrbTextFormat>> _formats;
    std::vector<core::Ref<platform::filters::BitmapFilter>> _filters;
    // Extra bitmap size for filters.
    int32_t _widthInc = 0;
    int32_t _heightInc = 0;
    // A change of size keeps the picture of the last size in the cache while
    // the text lives, and a change back takes it back instead of making one:
    // for a text that goes back and forth between two sizes (a match's
    // message, at its countdown's size and at its announcements'). Without
    // it a change of size makes a new picture under the same key.
    bool keepLastPicture = false;

    void destroy() override;
    // Only alpha enters the colour transform; every change re-renders.
    void updateColorTransform() override;
    // Renders the text into the bitmap (and, with updatePixels, the frame
    // pixels); clears dirty.
    void calcFrame(bool updatePixels = false) override;
    // One frame over the whole bitmap.
    void updateFrameData() override;
    // Keeps 24 bits, in the default format; the tint stays white.
    int32_t set_color(int32_t color) override;
    util::loaders::CachedGraphics* set_cachedGraphics(const core::Ref<util::loaders::CachedGraphics>& value) override;

    // start and end of 0 or more replace the record's own.
    virtual void addFormat(const core::Ref<OrbTextFormat>& format, int32_t start = -1, int32_t end = -1);
    // The last record takes the removed one's place.
    virtual void removeFormat(const core::Ref<OrbTextFormat>& format);
    virtual void clearFormats();
    // Font (an asset id when embedded, a system family otherwise), size,
    // colour, alignment and border at once.
    virtual OrbText* setFormat(const std::optional<std::string>& font = std::nullopt, double size = 8,
                               int32_t color = 0xFFFFFF, const std::optional<std::string>& alignment = std::nullopt,
                               int32_t borderStyle = BORDER_NONE, int32_t borderColor = 0, bool embedded = true);
    virtual void setBorderStyle(int32_t style, int32_t color = 0, double size = 1, double quality = 1);
    // Each call replaces both increments.
    virtual void addFilter(const core::Ref<platform::filters::BitmapFilter>& filter, int32_t widthInc = 0,
                           int32_t heightInc = 0);
    virtual void removeFilter(const core::Ref<platform::filters::BitmapFilter>& filter);
    virtual void clearFilters();
    // The default format over the whole text, then each range format (the
    // border colours with withBorderColor); `working` keeps the last range's
    // attributes.
    virtual void applyFormats(platform::text::TextFormat& working, bool withBorderColor = false);
    virtual double set_fieldWidth(double width);
    virtual double get_fieldWidth() const;
    virtual bool set_autoSize(bool autoSize);
    virtual bool get_autoSize() const;
    virtual std::string get_text() const;
    // The text as the field keeps it; none without a field.
    virtual const std::string& set_text(const std::string& text);
    virtual double get_size() const;
    virtual double set_size(double size);
    virtual std::string get_font() const;
    // The family name of the embedded font under the asset id.
    virtual std::string set_font(const std::string& font);
    // Switches the field back to embedded fonts and answers true.
    virtual bool get_embedded();
    virtual std::string get_systemFont() const;
    virtual std::string set_systemFont(const std::string& font);
    virtual bool get_bold() const;
    virtual bool set_bold(bool value);
    virtual bool get_italic() const;
    virtual bool set_italic(bool value);
    virtual bool get_wordWrap() const;
    virtual bool set_wordWrap(bool value);
    // "left" while no alignment was ever set.
    virtual std::string get_alignment() const;
    virtual std::string set_alignment(const std::optional<std::string>& alignment);
    virtual int32_t set_borderStyle(int32_t style);
    virtual int32_t set_borderColor(int32_t color);
    virtual double set_borderSize(double size);
    // Clamped to 0 .. 1.
    virtual double set_borderQuality(double quality);
    virtual platform::text::TextField* get_textField() const { return _textField.get(); }
    // Sizes (or clears) the bitmap for a render.
    virtual void regenGraphics();
    // The field's default format without margins, indent and leading.
    virtual core::Ref<platform::text::TextFormat> dtfCopy() const;
    // "right", "center" and "justify" (exactly), else "left".
    virtual std::string convertTextAlignmentFromString(const std::optional<std::string>& alignment) const;
    // The format over the whole text.
    virtual void updateFormat(const platform::text::TextFormat& format);

protected:
    struct TextDeferred {};
    // Start values only: the subclass ends its constructor with constructText.
    explicit OrbText(TextDeferred);
    void constructText(double x, double y, double fieldWidth, const std::string& text, int32_t size, bool embedded);

    // Draws one copy of the field into the bitmap at the current _matrix.
    virtual void drawField();
    // A transparent picture of that size in place of the one the text had
    // (with keepLastPicture, the one before, when it was of this size).
    void replacePicture(double width, double height);

private:
    // The picture the text had before its last change of size, with
    // keepLastPicture.
    core::Ref<util::loaders::CachedGraphics> _lastPicture;
    // Writes the default format into the field and over its text, and marks
    // the text for a render.
    void reapplyDefaultFormat();
};

}  // namespace orb::text
