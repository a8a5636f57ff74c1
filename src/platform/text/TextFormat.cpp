/*
 * Connects the optional text attributes to reflection and implements building, copying and merging
 * of formats. One helper binds a property name to a member pointer, so access by name and direct
 * field access work on the same storage. Copying rests on merging: a blank record that takes over
 * what the source sets ends with the same attributes set and unset. The reflection list, the
 * constructor and the merge each name all thirteen attributes, so a new one has to be added to
 * each.
 */
#include "platform/text/TextFormat.h"

namespace platform::text {

namespace {

// Reflected attributes read null while unset and are unset by null.
template <class T>
void optionalField(core::ClassInfo& c, const char* name, std::optional<T> TextFormat::*member) {
    // Both accessors capture the member pointer by value, so they stay usable after this function
    // has returned.
    c.property(
        name,
        [member](core::Object& o) {
            const auto& v = static_cast<TextFormat&>(o).*member;
            return v ? core::ValueConv<T>::to(*v) : core::Value();
        },
        [member](core::Object& o, const core::Value& v) {
            auto& field = static_cast<TextFormat&>(o).*member;
            if (v.isNull())
                field.reset();
            else
                field = core::ValueConv<T>::from(v);
        });
}

}  // namespace

CORE_DEFINE_CLASS(TextFormat, "platform.text.TextFormat", core::Object, [](core::ClassInfo& c) {
    optionalField(c, "font", &TextFormat::font);
    optionalField(c, "size", &TextFormat::size);
    optionalField(c, "color", &TextFormat::color);
    optionalField(c, "bold", &TextFormat::bold);
    optionalField(c, "italic", &TextFormat::italic);
    optionalField(c, "underline", &TextFormat::underline);
    optionalField(c, "url", &TextFormat::url);
    optionalField(c, "target", &TextFormat::target);
    optionalField(c, "align", &TextFormat::align);
    optionalField(c, "leftMargin", &TextFormat::leftMargin);
    optionalField(c, "rightMargin", &TextFormat::rightMargin);
    optionalField(c, "indent", &TextFormat::indent);
    optionalField(c, "leading", &TextFormat::leading);
})

TextFormat::TextFormat(std::optional<std::string> font, std::optional<double> size, std::optional<int32_t> color,
                       std::optional<bool> bold, std::optional<bool> italic, std::optional<bool> underline,
                       std::optional<std::string> url, std::optional<std::string> target,
                       std::optional<std::string> align, std::optional<double> leftMargin,
                       std::optional<double> rightMargin, std::optional<double> indent, std::optional<double> leading)
    : font(std::move(font)),
      size(size),
      color(color),
      bold(bold),
      italic(italic),
      underline(underline),
      url(std::move(url)),
      target(std::move(target)),
      align(std::move(align)),
      leftMargin(leftMargin),
      rightMargin(rightMargin),
      indent(indent),
      leading(leading) {}

// The copy shares no storage with the source: its strings are copied, so editing one format later
// leaves the other as it was.
core::Ref<TextFormat> TextFormat::clone() const {
    auto copy = core::make<TextFormat>();
    copy->mergeFrom(*this);
    return copy;
}

// An attribute unset in `other` is skipped, so merging can't clear anything: size 12 merged with a
// format that sets only bold stays 12.
void TextFormat::mergeFrom(const TextFormat& other) {
    auto take = [](auto& mine, const auto& theirs) {
        if (theirs) mine = theirs;
    };
    take(font, other.font);
    take(size, other.size);
    take(color, other.color);
    take(bold, other.bold);
    take(italic, other.italic);
    take(underline, other.underline);
    take(url, other.url);
    take(target, other.target);
    take(align, other.align);
    take(leftMargin, other.leftMargin);
    take(rightMargin, other.rightMargin);
    take(indent, other.indent);
    take(leading, other.leading);
}

}  // namespace platform::text
