/*
 * Holds the tree that the reader fills and answers questions about it. Attributes sit in a vector
 * in document order, and _attributeIndex beside it turns a name into a position in that vector.
 * Lookups hand the index the current attribute count and an AttributeName, which reads names back
 * out of the vector, so the two must grow together.
 */
#include "platform/format/XmlNode.h"

namespace platform::format {

CORE_DEFINE_CLASS(XmlNode, "platform.format.XmlNode", core::Object)

XmlNode::XmlNode(Kind kind, std::string nameOrText) : _kind(kind), _value(std::move(nameOrText)) {}

// Gives name() and text() something to return by reference for nodes of another kind; being
// static, it outlives the nodes.
const std::string& XmlNode::empty() noexcept {
    static const std::string none;
    return none;
}

std::string XmlNode::textContent() const {
    if (_kind == Kind::Text) return _value;
    // Iterative walk: the reader caps the depth, but a walk that needs no
    // stack of calls cannot be the thing that overflows.
    std::string out;
    // Each entry is a node and the index of its next child to visit.
    std::vector<std::pair<const XmlNode*, size_t>> path{{this, 0}};
    while (!path.empty()) {
        // Both names refer into path, so index is advanced before emplace_back, which may move the
        // entries.
        auto& [node, index] = path.back();
        if (index == node->_children.size()) {
            path.pop_back();
            continue;
        }
        const XmlNode* child = node->_children[index++].get();
        if (child->_kind == Kind::Text)
            out += child->_value;
        else
            path.emplace_back(child, 0);
    }
    return out;
}

std::optional<std::string> XmlNode::get(std::string_view attribute) const {
    const auto at = _attributeIndex.find(attribute, _attributes.size(), AttributeName{this});
    return at ? std::optional<std::string>(_attributes[*at].second) : std::nullopt;
}

bool XmlNode::has(std::string_view attribute) const noexcept {
    return _attributeIndex.find(attribute, _attributes.size(), AttributeName{this}).has_value();
}

std::vector<core::Ref<XmlNode>> XmlNode::elements(std::string_view name) const {
    std::vector<core::Ref<XmlNode>> out;
    for (const auto& c : _children)
        if (c->isElement() && (name.empty() || c->_value == name)) out.push_back(c);
    return out;
}

core::Ref<XmlNode> XmlNode::firstElement(std::string_view name) const {
    // An empty name is no wildcard here, unlike in elements.
    for (const auto& c : _children)
        if (c->isElement() && c->_value == name) return c;
    return nullptr;
}

void XmlNode::addAttribute(std::string name, std::string value) {
    _attributes.emplace_back(std::move(name), std::move(value));
    // Comes after the push: the new count and the name read through AttributeName must already
    // include the new pair.
    _attributeIndex.appended(_attributes.size(), AttributeName{this});
}

void XmlNode::addChild(core::Ref<XmlNode> child) { _children.push_back(std::move(child)); }

}  // namespace platform::format
