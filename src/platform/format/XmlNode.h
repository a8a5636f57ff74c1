#pragma once
// One node of a document read by XmlReader: the document itself, an element
// (name, attributes in document order, child nodes) or a run of text (CDATA
// sections included, entities already replaced). Comments, processing
// instructions and the document type declaration are not kept.
//
// A node owns its children; documents are read once and then only walked.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ClassInfo.h"
#include "core/NameIndex.h"
#include "core/Object.h"

namespace platform::format {

class XmlNode : public core::Object {
    CORE_CLASS(XmlNode)
public:
    enum class Kind { Document, Element, Text };

    XmlNode(Kind kind, std::string nameOrText);

    Kind kind() const noexcept { return _kind; }
    bool isElement() const noexcept { return _kind == Kind::Element; }
    // The element's name; empty for documents and text.
    const std::string& name() const noexcept { return _kind == Kind::Element ? _value : empty(); }
    // The text of a text node; empty for the others (see textContent).
    const std::string& text() const noexcept { return _kind == Kind::Text ? _value : empty(); }
    // All the text below the node, in document order.
    std::string textContent() const;

    const std::vector<std::pair<std::string, std::string>>& attributes() const noexcept { return _attributes; }
    // The value of the named attribute; none when it is missing.
    std::optional<std::string> get(std::string_view attribute) const;
    bool has(std::string_view attribute) const noexcept;

    const std::vector<core::Ref<XmlNode>>& children() const noexcept { return _children; }
    // The child elements, all of them or those with the given name, in order.
    std::vector<core::Ref<XmlNode>> elements(std::string_view name = {}) const;
    // The first child element with the given name, or null.
    core::Ref<XmlNode> firstElement(std::string_view name) const;

    // For the reader: fill the node while it is being read. A name already
    // present is the reader's to refuse (has answers in O(1) on average).
    void addAttribute(std::string name, std::string value);
    void addChild(core::Ref<XmlNode> child);

private:
    struct AttributeName {
        const XmlNode* node;
        const std::string& operator()(size_t i) const { return node->_attributes[i].first; }
    };
    static const std::string& empty() noexcept;

    Kind _kind;
    std::string _value;
    std::vector<std::pair<std::string, std::string>> _attributes;
    core::NameIndex _attributeIndex;
    std::vector<core::Ref<XmlNode>> _children;
};

}  // namespace platform::format
