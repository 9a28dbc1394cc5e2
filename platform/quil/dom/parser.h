#pragma once
// XML text to DOM nodes, and DOM nodes to XML text.
//
// Text is read by pugixml; the parser walks its tree once and keeps it, the
// nodes being views over it until they are built. The parser keeps elements, attributes (namespace declarations included, in
// the order written) and text; CDATA becomes text; comments, processing
// instructions and the document type are dropped. Text made only of
// white space between elements is dropped; an element whose whole content
// is white space keeps it (a value of spaces). No entity is defined by a
// document type, and nothing outside the text is ever read.
//
// References to XML's five entities and to characters are decoded, any
// other '&' is kept as written; line ends become "\n", and in attribute
// values line ends and tabs become spaces. Refused: a zero byte, a
// character reference to no character (zero, a surrogate, past U+10FFFF),
// an attribute given twice in one element. Text is UTF-8; a store's bytes
// in UTF-16, UTF-32 or a declared other encoding are made UTF-8 first.
#include <cstddef>
#include <string>
#include <string_view>

#include "quil/dom/node.h"
#include "quil/services/backing_store.h"

namespace Quil::Dom {

// Malformed XML. The message names the place: line and column (1-based).
class QUIL_API ParseError : public DomError {
public:
    ParseError(const std::string& message, std::size_t line, std::size_t column);
    ~ParseError() override;
    std::size_t line() const { return line_; }
    std::size_t column() const { return column_; }

private:
    std::size_t line_;
    std::size_t column_;
};

// Deepest element nesting a document may have.
constexpr std::size_t kMaxDepth = 256;

// Reads one document. With the flag kNamespaces (1) prefixes are resolved
// to the namespaces declared in scope; with 0 names are kept as written and
// namespaces stay empty.
class QUIL_API DocumentParser {
public:
    static constexpr int kNamespaces = 1;

    explicit DocumentParser(int flags = kNamespaces);
    ~DocumentParser();

    // The stand-in has no schemas: validation cannot be switched on, and
    // asking for it is ignored.
    void setSchemaValidation(bool on) { validation_ = on; }
    bool schemaValidation() const { return validation_; }

    // Parses `length` bytes of the store from its position (-1: up to the
    // end) and moves the position past them. False on malformed input, with
    // the reason in getError; the previous document is then dropped.
    bool parse(BackingStore& store, long long length = -1);
    bool parse(std::string_view text);
    bool parse(std::wstring_view text);

    const std::string& getError() const { return error_; }
    // Root element of the last document parsed; null when none.
    SmartPtr<Node> createDocument() const { return root_; }

private:
    int flags_;
    bool validation_ = false;
    std::string error_;
    SmartPtr<Node> root_;
};

// One document's root element; raises ParseError on malformed input. The
// bytes are read in the encoding their start tells, as XML asks (UTF-8 with
// or without a byte order mark, UTF-16 of either byte order, ...); the wide
// form is text already.
QUIL_API SmartPtr<Node> parseDocument(std::string_view text, int flags = DocumentParser::kNamespaces);
QUIL_API SmartPtr<Node> parseDocument(std::wstring_view text, int flags = DocumentParser::kNamespaces);
// One element given as text, such as a feature to merge into a ticket.
// Prefixes the text does not declare are resolved against `context` (the
// node it will go into); those found nowhere keep an empty namespace.
QUIL_API SmartPtr<Node> parseFragment(std::string_view text, const Node* context = nullptr);

struct SerializeOptions {
    bool declaration = true;    // <?xml version="1.0" encoding="UTF-8"?>
    bool indent = true;         // one element a line
    std::string indentText = "  ";
};

// The node and everything below it as XML, the same for the same tree.
// A prefix whose namespace no element above declares is declared where it
// is first used.
QUIL_API std::string serialize(const Node& root, const SerializeOptions& options = {});
// The escaping the serialiser applies to attribute values and to text,
// appended to `out` (for markup written ahead, see MarkupSink).
QUIL_API void appendEscapedAttribute(std::string& out, std::string_view value);
QUIL_API void appendEscapedText(std::string& out, std::string_view text);
QUIL_API std::wstring serializeWide(const Node& root, const SerializeOptions& options = {});
QUIL_API void serialize(const Node& root, BackingStore& store, const SerializeOptions& options = {});

}  // namespace Quil::Dom
