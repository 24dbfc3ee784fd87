/*
 * Parses XML text with pugixml and hands out light element handles that read the tree on demand.
 * Parse checks the encoding, loads the tree and insists on exactly one root element; root() then
 * gives the first handle, and child() and children() derive more from it. Each of these handles
 * carries a raw node pointer and a pointer to the shared Source, whose line table turns byte
 * offsets into lines and columns.
 */
#include "platform/xml/Xml.h"

#include <algorithm>
#include <pugixml.hpp>

#include "platform/core/PrintableText.h"

namespace engine {

// The parsed tree and a table of line starts, kept together so that element handles can find
// their line after the document object has been moved.
struct XmlElement::Source {
    pugi::xml_document doc;
    std::vector<long long> lineStarts{0};

    void LineColumnOf(long long offset, int& line, int& column) const {
        if (offset < 0) {
            line = column = 0;
            return;
        }
        auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
        size_t index = static_cast<size_t>(it - lineStarts.begin()) - 1;
        line = static_cast<int>(index) + 1;
        column = static_cast<int>(offset - lineStarts[index]) + 1;
    }
};

namespace {
pugi::xml_node Node(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

// Offset of the first byte that breaks UTF-8, or -1.
long long FirstInvalidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        size_t len = Utf8SequenceLength(s, i);
        if (len == 0) return static_cast<long long>(i);
        i += len;
    }
    return -1;
}
}  // namespace

std::string XmlElement::name() const { return node_ ? Node(node_).name() : std::string(); }

// An attribute that is present but empty gives an empty string, not nullopt.
std::optional<std::string> XmlElement::attribute(const std::string& attributeName) const {
    if (!node_) return std::nullopt;
    pugi::xml_attribute a = Node(node_).attribute(attributeName.c_str());
    if (!a) return std::nullopt;
    return std::string(a.value());
}

bool XmlElement::hasAttribute(const std::string& attributeName) const {
    return node_ && Node(node_).attribute(attributeName.c_str());
}

std::vector<XmlElement> XmlElement::children() const {
    std::vector<XmlElement> out;
    if (!node_) return out;
    for (pugi::xml_node c = Node(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) out.push_back(XmlElement(c.internal_object(), source_));
    return out;
}

XmlElement XmlElement::child(const std::string& childName) const {
    if (!node_) return {};
    pugi::xml_node c = Node(node_).child(childName.c_str());
    return c ? XmlElement(c.internal_object(), source_) : XmlElement();
}

// For x, then a child element holding y, then z, the result is xz: text inside nested elements is
// left out.
std::string XmlElement::text() const {
    std::string out;
    if (!node_) return out;
    for (pugi::xml_node c = Node(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

int XmlElement::line() const {
    if (!node_ || !source_) return 0;
    int line = 0, column = 0;
    // The offset points just past '<'.
    source_->LineColumnOf(Node(node_).offset_debug(), line, column);
    return line;
}

int XmlElement::column() const {
    if (!node_ || !source_) return 0;
    int line = 0, column = 0;
    source_->LineColumnOf(Node(node_).offset_debug(), line, column);
    // Steps back over the '<', so column 2 from the table becomes 1; an unknown 0 stays 0.
    return column > 1 ? column - 1 : column;
}

XmlDocument::XmlDocument() = default;
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

XmlParseResult XmlDocument::Parse(const std::string& text) {
    // A new Source frees the previous tree, so handles from an earlier Parse must not be used
    // after this.
    source_ = std::make_unique<XmlElement::Source>();
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') source_->lineStarts.push_back(static_cast<long long>(i) + 1);

    // ok starts as false, so the early returns below need only fill in the message and position.
    result_ = XmlParseResult{};
    long long bad = FirstInvalidUtf8(text);
    if (bad >= 0) {
        result_.message = "text is not valid UTF-8";
        source_->LineColumnOf(bad, result_.line, result_.column);
        return result_;
    }
    pugi::xml_parse_result r =
        source_->doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        result_.ok = false;
        result_.message = r.description();
        source_->LineColumnOf(static_cast<long long>(r.offset), result_.line, result_.column);
        source_->doc.reset();
        return result_;
    }
    if (!source_->doc.document_element()) {
        result_.ok = false;
        result_.message = "no root element";
        result_.line = 1;
        result_.column = 1;
        return result_;
    }
    // pugixml accepts several top-level elements, so they are counted here. The position is read
    // before reset() because that frees the node.
    int roots = 0;
    for (pugi::xml_node n = source_->doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || ++roots < 2) continue;
        result_.message = "more than one root element";
        source_->LineColumnOf(n.offset_debug(), result_.line, result_.column);
        source_->doc.reset();
        return result_;
    }
    result_.ok = true;
    return result_;
}

XmlElement XmlDocument::root() const {
    // source_ is null before the first Parse and after a move.
    if (!source_ || !result_.ok) return {};
    pugi::xml_node r = source_->doc.document_element();
    return r ? XmlElement(r.internal_object(), source_.get()) : XmlElement();
}

}  // namespace engine
