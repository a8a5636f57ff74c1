/*
 * Turns XML text into a tree of XmlNode in one forward pass. The loop in run() picks a branch by
 * the markup at _pos, and each branch moves _pos past what it has used. Elements still open wait
 * on an explicit stack, and new nodes are added to the one on top. Names and values are copied out
 * of the text, with decodeText replacing references and line ends on the way. Errors leave through
 * fail, which works out the line from _pos, so code that finds a fault elsewhere moves _pos there
 * first.
 */
#include "platform/format/XmlReader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/Utf8.h"

namespace platform::format {
namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isXmlNameStart(char c) {
    // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
    // negative there. They are accepted undecoded as part of a name.
    auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || u >= 0x80;
}

bool isXmlNameChar(char c) { return isXmlNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Characters that XML allows in a document (and so through a reference).
bool isXmlChar(uint32_t c) {
    // The gaps leave out most control characters, the surrogates 0xD800 to 0xDFFF, and 0xFFFE and
    // 0xFFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Good for one run, since _pos and _nodes are not reset. It only views the text, which must stay
// alive until run() returns.
class XmlTextParser {
public:
    explicit XmlTextParser(std::string_view text) : _text(text) {}

    core::Ref<XmlNode> run() {
        auto document = core::make<XmlNode>(XmlNode::Kind::Document, std::string());
        // The element path from the document down to the element being read;
        // kept here rather than in recursive calls, so only the cap bounds it.
        std::vector<core::Ref<XmlNode>> open{document};
        // Start offsets of the entries in open, pushed and popped together with them; the 0 stands
        // for the document. They let an error name the line where an element began.
        std::vector<size_t> openedAt{0};
        bool sawElement = false;
        // Skips a UTF-8 byte order mark, which would otherwise be refused as text outside the root
        // element.
        if (_text.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;

        while (_pos < _text.size()) {
            XmlNode& current = *open.back();
            bool topLevel = open.size() == 1;
            // The order of these tests matters: "<!" also begins comments, CDATA sections and the
            // DOCTYPE, and "<" begins them all, so the longer prefixes are tried first.
            if (startsWith("<!--")) {
                skipPast("-->", "comment");
            } else if (startsWith("<![CDATA[")) {
                if (topLevel) fail("CDATA section outside an element");
                // 9 is the length of "<![CDATA[". For "<![CDATA[ab]]>" at offset 0, start is 9 and
                // skipPast leaves _pos at 14, so the content has 14 - 3 - 9 = 2 characters.
                size_t start = _pos + 9;
                skipPast("]]>", "CDATA section");
                // CDATA is taken as it stands, only its line ends made "\n".
                countNode(start - 9);
                current.addChild(
                    core::make<XmlNode>(XmlNode::Kind::Text, decodeText(_text.substr(start, _pos - 3 - start), false)));
            } else if (startsWith("<?")) {
                skipPast("?>", "processing instruction");
            } else if (startsWith("<!DOCTYPE")) {
                if (!topLevel || sawElement) fail("document type declaration after the first element");
                skipDoctype();
            } else if (startsWith("<!")) {
                fail("unexpected markup '<!'");
            } else if (startsWith("</")) {
                if (topLevel) fail("closing tag without an open element");
                _pos += 2;
                std::string name = readName("element name");
                skipSpace();
                expect('>', "'>' expected to end the closing tag");
                // The closing tag has to match the innermost open element, which is what refuses
                // overlapping elements such as <a><b></a></b>.
                if (name != current.name())
                    fail("closing tag </" + name + "> does not match <" + current.name() + "> opened at line " +
                         std::to_string(lineAt(openedAt.back())));
                open.pop_back();
                openedAt.pop_back();
            } else if (startsWith("<")) {
                size_t tagStart = _pos;
                countNode(tagStart);
                ++_pos;
                auto element = core::make<XmlNode>(XmlNode::Kind::Element, readName("element name"));
                bool selfClosing = readAttributes(*element);
                current.addChild(element);
                sawElement = true;
                if (!selfClosing) {
                    // open also holds the document, so a size of 257 means 256 open elements, and
                    // one more is refused. A self-closing tag opens nothing and does not get here.
                    if (static_cast<int>(open.size()) > XmlReader::kMaxDepth) {
                        _pos = tagStart;
                        fail("elements nested deeper than " + std::to_string(XmlReader::kMaxDepth) + " levels");
                    }
                    open.push_back(element);
                    openedAt.push_back(tagStart);
                }
            } else {
                size_t start = _pos;
                size_t end = _text.find('<', _pos);
                _pos = end == std::string_view::npos ? _text.size() : end;
                std::string_view raw = _text.substr(start, _pos - start);
                if (topLevel) {
                    // At the top level white space is dropped and makes no node; inside an element
                    // even a run of white space alone becomes a text node.
                    auto stray = std::find_if_not(raw.begin(), raw.end(), isXmlSpace);
                    if (stray != raw.end()) {
                        // Moves to the first offending character, so that the error gives its line
                        // and not the line where the run starts.
                        _pos = start + static_cast<size_t>(stray - raw.begin());
                        fail("text outside the root element");
                    }
                } else {
                    countNode(start);
                    // Passing start turns on the expansion of references and lets their errors
                    // find the right line.
                    current.addChild(core::make<XmlNode>(XmlNode::Kind::Text, decodeText(raw, false, start)));
                }
            }
        }
        // Only the document may be left when the text ends. Otherwise the innermost open element
        // is reported, at its start tag.
        if (open.size() > 1) {
            _pos = openedAt.back();
            fail("element <" + open.back()->name() + "> is not closed");
        }
        if (!sawElement) fail("the document has no element");
        return document;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw core::Error("XML error at line " + std::to_string(lineAt(_pos)) + ": " + what);
    }

    // Counts one more element, attribute or text, which starts at `at`.
    void countNode(size_t at) {
        // Exactly kMaxNodes are allowed; the next one fails. Callers count before they build the
        // node, so the limit also bounds the memory used.
        if (++_nodes <= XmlReader::kMaxNodes) return;
        _pos = at;
        fail("more than " + std::to_string(XmlReader::kMaxNodes) + " elements, attributes and texts");
    }

    size_t lineAt(size_t pos) const {
        pos = std::min(pos, _text.size());
        // Counts the newlines before pos, so the first line is 1. The scan from the start is paid
        // for only when an error is raised, which spares the parser from tracking lines as it
        // goes.
        return 1 + static_cast<size_t>(std::count(_text.begin(), _text.begin() + static_cast<ptrdiff_t>(pos), '\n'));
    }

    // Near the end substr gives a shorter piece, which compares unequal. It throws if _pos is
    // beyond the size, so _pos must never pass the end.
    bool startsWith(std::string_view s) const { return _text.substr(_pos, s.size()) == s; }

    void skipSpace() {
        while (_pos < _text.size() && isXmlSpace(_text[_pos])) ++_pos;
    }

    void expect(char c, const char* message) {
        if (_pos >= _text.size() || _text[_pos] != c) fail(message);
        ++_pos;
    }

    void skipPast(std::string_view terminator, const char* what) {
        size_t end = _text.find(terminator, _pos);
        // _pos has not moved yet, so the error names the line where the unclosed construct begins.
        if (end == std::string_view::npos) fail(std::string(what) + " is not closed");
        _pos = end + terminator.size();
    }

    void skipDoctype() {
        // Only the external form is accepted, and its identifiers are never
        // fetched; declarations inside the document are what could define
        // entities, so they are refused rather than half understood.
        char quote = 0;
        for (size_t i = _pos + 9; i < _text.size(); ++i) {
            char c = _text[i];
            // Inside quotes only the matching quote counts, so a '>' or '[' within an identifier
            // neither ends the declaration nor gets it refused.
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                _pos = i;
                fail("document type declarations with internal declarations are not supported");
            } else if (c == '>') {
                _pos = i + 1;
                return;
            }
        }
        fail("document type declaration is not closed");
    }

    std::string readName(const char* what) {
        size_t start = _pos;
        // Guarantees a name of at least one character; on failure _pos stays at the character that
        // is no name start.
        if (_pos >= _text.size() || !isXmlNameStart(_text[_pos])) fail(std::string(what) + " expected");
        while (_pos < _text.size() && isXmlNameChar(_text[_pos])) ++_pos;
        return std::string(_text.substr(start, _pos - start));
    }

    // Reads the attributes up to the end of the start tag; true for "/>".
    bool readAttributes(XmlNode& element) {
        while (true) {
            // Remembered to tell whether skipSpace moved at all.
            size_t before = _pos;
            skipSpace();
            if (_pos >= _text.size()) fail("start tag of <" + element.name() + "> is not closed");
            if (startsWith("/>")) {
                _pos += 2;
                return true;
            }
            if (_text[_pos] == '>') {
                ++_pos;
                return false;
            }
            // Tested after both tag ends, so <a/> and <a> need no space. In a="1"b="2" the
            // position after the first value is already at b, nothing is skipped, and the tag is
            // refused.
            if (_pos == before) fail("white space expected before an attribute");
            std::string name = readName("attribute name");
            skipSpace();
            expect('=', "'=' expected after an attribute name");
            skipSpace();
            if (_pos >= _text.size() || (_text[_pos] != '"' && _text[_pos] != '\'')) fail("quoted value expected");
            char quote = _text[_pos++];
            size_t start = _pos;
            size_t end = _text.find(quote, _pos);
            if (end == std::string_view::npos) fail("attribute value is not closed");
            std::string_view raw = _text.substr(start, end - start);
            // Looks at the raw value, before references are replaced, so a '<' written as &lt; is
            // accepted.
            if (raw.find('<') != std::string_view::npos) {
                _pos = start + raw.find('<');
                fail("'<' in an attribute value");
            }
            // addAttribute does not check for duplicates, so this has to come before it.
            if (element.has(name)) fail("attribute " + name + " appears twice");
            countNode(before);
            element.addAttribute(std::move(name), decodeText(raw, true, start));
            // Steps over the closing quote, which must wait until decodeText is done because a bad
            // reference sets _pos for its own error.
            _pos = end + 1;
        }
    }

    // Replaces references and normalises line ends; in attribute values white
    // space characters written literally become spaces. `at` is where the text
    // starts in the document (for error lines); references are expanded only
    // when it is given (CDATA has none).
    std::string decodeText(std::string_view raw, bool attribute, size_t at = std::string_view::npos) {
        std::string out;
        // Enough for the whole result: a reference is always longer than the UTF-8 bytes it stands
        // for, and line ends never grow.
        out.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (c == '\r') {
                // Takes "\r\n" as one line end, so "a\r\nb" becomes "a\nb" in text and "a b" in an
                // attribute.
                if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
                out += attribute ? ' ' : '\n';
            } else if (attribute && (c == '\n' || c == '\t')) {
                out += ' ';
            } else if (c == '&' && at != std::string_view::npos) {
                // Continues from the ';', which the loop's ++i then passes. What a reference
                // produces is not looked at again: &#10; in an attribute stays a newline, and
                // &amp;lt; gives the text "&lt;".
                i = decodeReference(raw, i, at, out);
            } else {
                out += c;
            }
        }
        return out;
    }

    // Decodes the reference starting at raw[i] ('&'); answers the index of its ';'.
    size_t decodeReference(std::string_view raw, size_t i, size_t at, std::string& out) {
        auto failHere = [&](const std::string& what) {
            // Turns the index within raw into a position in the document, so the error names the
            // line of the '&'.
            _pos = at + i;
            fail(what);
        };
        size_t j = i + 1;
        if (j < raw.size() && raw[j] == '#') {
            // The increment steps over '#' in either case; only a lower-case x selects
            // hexadecimal.
            bool hex = ++j < raw.size() && raw[j] == 'x';
            if (hex) ++j;
            size_t digitsStart = j;
            // For &#x41; this goes 0, 4, then 4 * 16 + 1 = 65, the letter A. The largest value it
            // can reach is 0x10FFFF * 16 + 15 = 0x10FFFFF, which fits in 32 bits, and isXmlChar
            // refuses it.
            uint32_t code = 0;
            for (; j < raw.size(); ++j) {
                char d = raw[j];
                int v = d >= '0' && d <= '9'          ? d - '0'
                        : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                        : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                      : -1;
                if (v < 0) break;
                // Saturates past the last code point: leading zeros are allowed,
                // huge values are not, and nothing may overflow.
                code = code > 0x10FFFF ? code : code * (hex ? 16 : 10) + static_cast<uint32_t>(v);
            }
            // Refuses a reference without digits, one cut off by the end of raw, and one with a
            // character other than ';' after the digits.
            if (j == digitsStart || j >= raw.size() || raw[j] != ';') failHere("malformed character reference");
            if (!isXmlChar(code))
                failHere("character reference &" + std::string(raw.substr(i + 1, j - i - 1)) +
                         "; names no allowed character");
            core::appendUtf8(out, code);
            return j;
        }
        while (j < raw.size() && isXmlNameChar(raw[j])) ++j;
        // Catches a bare '&', as in "a & b", where no name character follows, and a name without
        // its ';'.
        if (j == i + 1 || j >= raw.size() || raw[j] != ';') failHere("'&' that starts no reference (write &amp;)");
        std::string_view name = raw.substr(i + 1, j - i - 1);
        static const std::pair<std::string_view, char> kPredefined[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [entity, replacement] : kPredefined) {
            if (name == entity) {
                out += replacement;
                return j;
            }
        }
        failHere("unknown entity &" + std::string(name) + "; (only lt, gt, amp, quot, apos and character references)");
        // Not reached, since failHere throws; the lambda does not tell the compiler so.
        return j;
    }

    std::string_view _text;
    // The next character to read, and also the place whose line fail reports.
    size_t _pos = 0;
    size_t _nodes = 0;
};

}  // namespace

// The nodes hold their own strings, so the text may be released once this returns.
core::Ref<XmlNode> XmlReader::parse(std::string_view text) { return XmlTextParser(text).run(); }

}  // namespace platform::format
