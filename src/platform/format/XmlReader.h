#pragma once
// A small, non-validating XML reader for the engine's description files
// (bitmap-font descriptions): elements with attributes, child elements and
// text, comments, CDATA sections, processing instructions (skipped), the five
// predefined entities and numeric character references.
//
// It fetches nothing and expands nothing it was not told about: a document
// type declaration without an internal subset is skipped, one with an internal
// subset is refused, and any entity other than the five predefined ones is an
// error. Line ends become "\n". The document may hold more than one top-level
// element; text outside elements may only be white space.
//
// The text is outside data: malformed XML, nesting deeper than kMaxDepth or
// more than kMaxNodes elements, attributes and texts (each costs tens of
// bytes in memory for as little as four of text) raises core::Error whose
// message starts with "XML error at line N: ".

#include <cstddef>
#include <string_view>

#include "core/Object.h"
#include "platform/format/XmlNode.h"

namespace platform::format {

class XmlReader {
public:
    static constexpr int kMaxDepth = 256;
    static constexpr size_t kMaxNodes = size_t{1} << 18;

    // The document node; its children are the top-level elements.
    static core::Ref<XmlNode> parse(std::string_view text);
};

}  // namespace platform::format
