#pragma once
// A small read-only XML DOM: elements with names, attributes looked up by name, element children in
// document order and the source line of every element (for messages about bad data).
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pugi {
struct xml_node_struct;
}  // namespace pugi

namespace engine {

class XmlDocument;

// A handle to one element of a parsed document; valid while its document lives.
class XmlElement {
public:
    XmlElement() = default;

    explicit operator bool() const { return node_ != nullptr; }
    std::string name() const;
    // The attribute's value, or nothing when the element has no attribute of that name.
    std::optional<std::string> attribute(const std::string& attributeName) const;
    bool hasAttribute(const std::string& attributeName) const;
    // Element children only, in document order.
    std::vector<XmlElement> children() const;
    // The first element child of that name, or an empty handle.
    XmlElement child(const std::string& childName) const;
    // Text content directly inside the element (character data and CDATA, concatenated).
    std::string text() const;
    // 1-based line of the element's start tag in the parsed text (0 if unknown).
    int line() const;
    int column() const;

private:
    friend class XmlDocument;
    struct Source;
    XmlElement(pugi::xml_node_struct* node, const Source* source) : node_(node), source_(source) {}
    pugi::xml_node_struct* node_ = nullptr;
    const Source* source_ = nullptr;
};

struct XmlParseResult {
    bool ok = false;
    std::string message;  // empty when ok
    int line = 0;         // where the parser stopped (1-based), 0 when ok
    int column = 0;
    explicit operator bool() const { return ok; }
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Parses text; on failure the document is empty and the result says what and where.
    XmlParseResult Parse(const std::string& text);
    const XmlParseResult& result() const { return result_; }
    XmlElement root() const;  // the document element, or an empty handle

private:
    std::unique_ptr<XmlElement::Source> source_;  // stable address: elements point at it
    XmlParseResult result_;
};

}  // namespace engine
