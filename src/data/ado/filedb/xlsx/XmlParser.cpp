/*
 * Bridges expat's C callbacks to the virtual methods of an XmlHandler. Feed pushes bytes into
 * expat, which calls OnStart, OnEnd and OnText during that call, and they reach the handler
 * through Guarded. A callback has no way to return an error, so it leaves its outcome in the
 * shared XmlParserContext and stops expat; Feed then turns that outcome into an exception.
 * ElementPrefix reads the same context, so it is meant to be called from within the handler's
 * Start.
 */
#include "data/ado/filedb/xlsx/XmlParser.h"

#include <expat.h>

#include <exception>
#include <limits>
#include <new>

#include "data/ado/filedb/io/FileFormatError.h"

namespace quorvane::ado::filedb {

// What the C callbacks share: the handler, and an exception it raised, kept to be raised again
// once expat has returned (no exception may cross expat's C frames).
struct XmlParserContext {
    XmlHandler* Handler = nullptr;
    XML_Parser Parser = nullptr;
    std::exception_ptr Failure;
    bool Doctype = false;
    std::string_view Element;  // the qualified name of the element being started
};

namespace {

using Context = XmlParserContext;

// Does nothing once a call has failed: expat may still deliver a callback after XML_StopParser,
// such as the end of an empty element, and the first exception must be the one that Feed raises
// again.
template <typename Call>
void Guarded(void* data, Call call) {
    auto* context = static_cast<Context*>(data);
    if (context->Failure) {
        return;
    }
    try {
        call(*context->Handler);
    } catch (...) {
        context->Failure = std::current_exception();
        XML_StopParser(context->Parser, XML_FALSE);
    }
}

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    // A view into expat's own buffer, valid only while this callback runs.
    static_cast<Context*>(data)->Element = name;
    Guarded(data, [&](XmlHandler& handler) { handler.Start(XmlLocalName(name), attributes); });
}

void OnEnd(void* data, const XML_Char* name) {
    Guarded(data, [&](XmlHandler& handler) { handler.End(XmlLocalName(name)); });
}

void OnText(void* data, const XML_Char* text, int length) {
    Guarded(data, [&](XmlHandler& handler) {
        handler.Text(std::string_view(text, static_cast<std::size_t>(length)));
    });
}

void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* context = static_cast<Context*>(data);
    context->Doctype = true;
    XML_StopParser(context->Parser, XML_FALSE);
}

}  // namespace

std::string_view XmlLocalName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The pairs are tried in order and the first match wins: asked for "id", it takes "r:id" as
// readily as "id".
const char* XmlAttribute(const char** attributes, std::string_view name) {
    for (std::size_t i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
        if (XmlLocalName(attributes[i]) == name) {
            return attributes[i + 1];
        }
    }
    return nullptr;
}

XmlParser::XmlParser(XmlHandler& handler, std::string where)
    : parser_(XML_ParserCreate("UTF-8")),
      context_(std::make_unique<XmlParserContext>()),
      where_(std::move(where)) {
    if (parser_ == nullptr) {
        throw std::bad_alloc();
    }
    context_->Handler = &handler;
    context_->Parser = parser_;
    XML_SetUserData(parser_, context_.get());
    XML_SetElementHandler(parser_, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser_, OnText);
    XML_SetStartDoctypeDeclHandler(parser_, OnDoctype);
}

XmlParser::~XmlParser() {
    XML_ParserFree(parser_);
}

void XmlParser::Feed(std::string_view bytes, bool last) {
    Context* context = context_.get();
    // Empty bytes with last set still need one pass, to tell expat that the document has ended.
    while (!bytes.empty() || last) {
        // XML_Parse takes an int length, so a longer buffer goes in pieces: 3,000,000,000 bytes
        // become 2,147,483,647 and 852,516,353, and only the second may be marked as the end.
        const std::size_t piece =
            std::min<std::size_t>(bytes.size(), std::numeric_limits<int>::max());
        const bool end = last && piece == bytes.size();
        const XML_Status status =
            XML_Parse(parser_, bytes.data(), static_cast<int>(piece), end ? XML_TRUE : XML_FALSE);
        // Failure and Doctype are looked at before the status, because a stopped parser reports an
        // error too and would be taken for broken XML.
        if (context->Failure) {
            std::rethrow_exception(context->Failure);
        }
        if (context->Doctype) {
            throw FileFormatError::Corrupt(where_, "the XML declares a document type");
        }
        if (status != XML_STATUS_OK) {
            throw FileFormatError::Corrupt(
                where_, "broken XML at line " + std::to_string(XML_GetCurrentLineNumber(parser_)) +
                            ": " + XML_ErrorString(XML_GetErrorCode(parser_)));
        }
        bytes.remove_prefix(piece);
        // Without this return, last would keep the loop running after bytes is used up.
        if (end) {
            return;
        }
    }
}

std::string_view XmlParser::ElementPrefix() const {
    const std::string_view name = context_->Element;
    // For "x:row" the whole name has 5 characters and the local name 3, which leaves the first 2,
    // "x:".
    return name.substr(0, name.size() - XmlLocalName(name).size());
}

std::int64_t XmlParser::EventOffset() const {
    return XML_GetCurrentByteIndex(parser_);
}

int XmlParser::EventLength() const {
    return XML_GetCurrentByteCount(parser_);
}

}  // namespace quorvane::ado::filedb
