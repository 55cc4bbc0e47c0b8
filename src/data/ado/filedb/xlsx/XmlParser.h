// A streaming XML parser (expat) fed in pieces, which hands the elements it meets to a handler
// by their local names (the prefix before ':' dropped, as the parts of an .xlsx package may
// carry one). A document type declaration is refused, so that no entity of the file's own is
// ever expanded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct XML_ParserStruct;

namespace quorvane::ado::filedb {

struct XmlParserContext;

class XmlHandler {
  public:
    virtual ~XmlHandler() = default;
    // attributes: name, value, name, value, ..., nullptr, as expat gives them.
    virtual void Start(std::string_view name, const char** attributes) = 0;
    virtual void End(std::string_view name) = 0;
    virtual void Text(std::string_view text) = 0;
};

// The value of attribute name (compared with its prefix dropped), or nullptr.
const char* XmlAttribute(const char** attributes, std::string_view name);

// name without its namespace prefix.
std::string_view XmlLocalName(std::string_view name);

class XmlParser {
  public:
    // where names the file and part in messages.
    XmlParser(XmlHandler& handler, std::string where);
    ~XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // Parses the next piece of the document; last says it is its end. Raises
    // FileFormatError::Corrupt naming where, the line and what is wrong when the XML is broken.
    // An exception a handler raises passes through unchanged.
    void Feed(std::string_view bytes, bool last);

    // Where the event being handled starts in the document, and how many bytes it takes (0 for
    // the end of an empty element such as <sheetData/>).
    std::int64_t EventOffset() const;
    // The prefix of the element being started, with its ':' ("x:"), or empty.
    std::string_view ElementPrefix() const;
    int EventLength() const;

  private:
    XML_ParserStruct* parser_;
    std::unique_ptr<XmlParserContext> context_;
    std::string where_;
};

}  // namespace quorvane::ado::filedb
