/*
 * Opens the package and gathers what is needed to find its sheets and interpret their cells. The
 * constructor follows the relationships from the package to the workbook part, and from there to
 * the sheets, the styles and the shared strings. ParsePart runs a part through a small handler
 * that collects its content, which then moves into the workbook's members. Styles are read at
 * once, while the shared strings wait for the first call of SharedStrings.
 */
#include "data/ado/filedb/xlsx/XlsxWorkbook.h"

#include <charconv>
#include <map>

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/xlsx/XlsxText.h"
#include "data/ado/filedb/xlsx/XmlParser.h"

namespace quorvane::ado::filedb {
namespace {

// Parses the whole of one part of the package with handler.
void ParsePart(ZipArchive& archive, const std::string& part, XmlHandler& handler) {
    XmlParser parser(handler, archive.Path() + ", part " + part);
    ParseEntry(*archive.Open(part), parser);
}

// A missing attribute (null), an empty one and one with anything after the digits all give
// nullopt, so callers can pass the result of XmlAttribute straight in.
std::optional<std::uint32_t> ParseNumber(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string_view digits(text);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// The folder of a part ("xl/" for "xl/workbook.xml").
std::string FolderOf(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship's target as a part name: absolute ("/xl/styles.xml") or relative to the folder
// of the part the relationship belongs to, with "." and ".." resolved.
std::string ResolveTarget(const std::string& source, const std::string& target) {
    // From "xl/workbook.xml", the target "worksheets/a.xml" gives "xl/worksheets/a.xml" and
    // "../b.xml" gives "b.xml".
    std::string joined = target.starts_with('/') ? target.substr(1) : FolderOf(source) + target;
    std::vector<std::string> names;
    std::size_t at = 0;
    // The last name has no slash after it, so slash becomes the text's size and at ends one past
    // it, which stops the loop. Empty names from doubled or trailing slashes are dropped.
    while (at <= joined.size()) {
        const std::size_t slash = std::min(joined.find('/', at), joined.size());
        const std::string name = joined.substr(at, slash - at);
        if (name == "..") {
            // A ".." at the root of the package has nothing to remove and is ignored.
            if (!names.empty()) {
                names.pop_back();
            }
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        at = slash + 1;
    }
    std::string part;
    for (const auto& name : names) {
        part += (part.empty() ? "" : "/") + name;
    }
    return part;
}

// The relationships of a part, by the last word of their type ("worksheet", "styles"): each
// relationship's id and its target part.
struct Relationship {
    std::string Id;
    std::string Kind;
    std::string Target;
};

class RelationshipsHandler : public XmlHandler {
  public:
    explicit RelationshipsHandler(std::string source) : source_(std::move(source)) {}
    void Start(std::string_view name, const char** attributes) override {
        if (name != "Relationship") {
            return;
        }
        const char* id = XmlAttribute(attributes, "Id");
        const char* type = XmlAttribute(attributes, "Type");
        const char* target = XmlAttribute(attributes, "Target");
        const char* mode = XmlAttribute(attributes, "TargetMode");
        // An external target lies outside the package and has no part to resolve to.
        if (id == nullptr || type == nullptr || target == nullptr ||
            (mode != nullptr && std::string_view(mode) == "External")) {
            return;
        }
        const std::string_view kind(type);
        // The type is a URI, of which only the part after the last '/' is kept, so its
        // transitional and strict forms give the same word. Without a slash, rfind's npos plus 1
        // wraps to 0 and the whole type is kept.
        Found.push_back(
            {id, std::string(kind.substr(kind.rfind('/') + 1)), ResolveTarget(source_, target)});
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}

    std::vector<Relationship> Found;

  private:
    std::string source_;
};

// "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels"; an empty part name
// gives "_rels/.rels", those of the package itself. When there is no such entry, the result is an
// empty list.
std::vector<Relationship> ReadRelationships(ZipArchive& archive, const std::string& part) {
    const std::string rels =
        FolderOf(part) + "_rels/" + part.substr(FolderOf(part).size()) + ".rels";
    RelationshipsHandler handler(part);
    if (archive.Has(rels)) {
        ParsePart(archive, rels, handler);
    }
    return handler.Found;
}

class WorkbookHandler : public XmlHandler {
  public:
    void Start(std::string_view name, const char** attributes) override {
        ++depth_;
        // Only the workbook's own workbookPr, a child of its root: an extension (extLst) may
        // hold an element of the same local name from another namespace.
        if (name == "workbookPr" && depth_ == 2) {
            const char* value = XmlAttribute(attributes, "date1904");
            Date1904 = value != nullptr &&
                       (std::string_view(value) == "1" || std::string_view(value) == "true");
        } else if (name == "sheet") {
            const char* sheet = XmlAttribute(attributes, "name");
            const char* id = XmlAttribute(attributes, "id");
            if (sheet != nullptr && id != nullptr) {
                // The order of the workbook is kept, and the id is matched to a part later, once
                // the relationships have been read.
                Sheets.emplace_back(sheet, id);
            }
        }
    }
    void End(std::string_view) override { --depth_; }
    void Text(std::string_view) override {}

    bool Date1904 = false;
    std::vector<std::pair<std::string, std::string>> Sheets;  // name, relationship id

  private:
    int depth_ = 0;  // of the element being started, the root's 1
};

// Works out the kind of number each cell format shows. Kinds is indexed by a cell's s attribute:
// s="2" means the third <xf> within cellXfs. Each <xf> is resolved as it starts, which relies on
// the <numFmt> elements coming earlier in the part, as the format orders them.
class StylesHandler : public XmlHandler {
  public:
    void Start(std::string_view name, const char** attributes) override {
        if (name == "numFmt") {
            const auto id = ParseNumber(XmlAttribute(attributes, "numFmtId"));
            const char* code = XmlAttribute(attributes, "formatCode");
            if (id && code != nullptr) {
                formats_[*id] = KindOfFormatCode(code);
            }
        } else if (name == "cellXfs") {
            inCellFormats_ = true;
        } else if (name == "xf" && inCellFormats_) {
            const std::uint32_t id = ParseNumber(XmlAttribute(attributes, "numFmtId")).value_or(0);
            const auto custom = formats_.find(id);
            // A format the workbook defines itself takes precedence over the built-in one of the
            // same id.
            Kinds.push_back(custom != formats_.end() ? custom->second : KindOfBuiltInFormat(id));
        }
    }
    void End(std::string_view name) override {
        if (name == "cellXfs") {
            inCellFormats_ = false;
        }
    }
    void Text(std::string_view) override {}

    std::vector<NumberKind> Kinds;

  private:
    std::map<std::uint32_t, NumberKind> formats_;
    bool inCellFormats_ = false;
};

// <si> items: the text of their <t> elements, runs joined, phonetic hints (<rPh>) left out.
class SharedStringsHandler : public XmlHandler {
  public:
    void Start(std::string_view name, const char**) override {
        if (name == "si") {
            current_.clear();
        } else if (name == "t") {
            inText_ = phonetic_ == 0;
        } else if (name == "rPh") {
            ++phonetic_;
        }
    }
    void End(std::string_view name) override {
        if (name == "si") {
            // An item without text is added as well, since cells refer to strings by position.
            // Decoding waits for the whole item, because an escape may be split between two calls
            // of Text.
            Strings.push_back(DecodeXlsxEscapes(current_));
        } else if (name == "t") {
            inText_ = false;
        } else if (name == "rPh") {
            --phonetic_;
        }
    }
    void Text(std::string_view text) override {
        if (inText_) {
            current_ += text;
        }
    }

    std::vector<std::string> Strings;

  private:
    std::string current_;
    bool inText_ = false;
    int phonetic_ = 0;
};

}  // namespace

// Feeds the entry piece by piece through one buffer, so the part is not held in memory whole. The
// empty feed after the loop tells the parser that the input is complete.
void ParseEntry(ZipEntryReader& entry, XmlParser& parser) {
    std::string buffer(kZipReadPiece, '\0');
    for (std::size_t read = entry.Read(buffer.data(), buffer.size()); read > 0;
         read = entry.Read(buffer.data(), buffer.size())) {
        parser.Feed(std::string_view(buffer.data(), read), false);
    }
    parser.Feed({}, true);
}

XlsxWorkbook::XlsxWorkbook(const std::string& path, ZipArchive::Access access)
    : archive_(path, access) {
    // The usual name serves when the package's relationships name no main part.
    std::string workbookPart = "xl/workbook.xml";
    for (const auto& relationship : ReadRelationships(archive_, "")) {
        if (relationship.Kind == "officeDocument") {
            workbookPart = relationship.Target;
        }
    }
    ReadWorkbookPart(workbookPart);
}

// The workbook part gives the sheets' names and relationship ids, and the relationships give the
// part behind each id; the two are joined at the end.
void XlsxWorkbook::ReadWorkbookPart(const std::string& part) {
    WorkbookHandler workbook;
    ParsePart(archive_, part, workbook);
    date1904_ = workbook.Date1904;
    std::map<std::string, std::string> sheetParts;
    for (const auto& relationship : ReadRelationships(archive_, part)) {
        if (relationship.Kind == "worksheet") {
            sheetParts[relationship.Id] = relationship.Target;
        } else if (relationship.Kind == "styles") {
            ReadStyles(relationship.Target);
        } else if (relationship.Kind == "sharedStrings") {
            // Only the name is noted here, so opening a workbook does not cost the parsing of its
            // strings.
            stringsPart_ = relationship.Target;
        }
    }
    for (const auto& [name, id] : workbook.Sheets) {
        const auto found = sheetParts.find(id);
        // An id that leads to no worksheet part, such as that of a chart sheet, is left out of the
        // list.
        if (found != sheetParts.end()) {
            sheets_.push_back({name, found->second});
        }
    }
}

void XlsxWorkbook::ReadStyles(const std::string& part) {
    // The name is kept beside the parsed kinds because the appender may have to write this part
    // anew.
    stylesPart_ = part;
    StylesHandler styles;
    ParsePart(archive_, part, styles);
    styleKinds_ = std::move(styles.Kinds);
}

// The name must match exactly, including upper and lower case.
std::optional<XlsxSheet> XlsxWorkbook::FindSheet(const std::string& name) const {
    for (const auto& sheet : sheets_) {
        if (sheet.Name == name) {
            return sheet;
        }
    }
    return std::nullopt;
}

NumberKind XlsxWorkbook::KindOfStyle(std::size_t s) const {
    // An index beyond the list, or a workbook without a styles part, counts as a plain number and
    // not as damage.
    return s < styleKinds_.size() ? styleKinds_[s] : NumberKind::Number;
}

// Gives the first cell format of this kind, as an index fit for a cell's s attribute.
std::optional<std::size_t> XlsxWorkbook::StyleOfKind(NumberKind kind) const {
    for (std::size_t s = 0; s < styleKinds_.size(); ++s) {
        if (styleKinds_[s] == kind) {
            return s;
        }
    }
    return std::nullopt;
}

// Parses the strings once and keeps them; the reference stays good as long as the workbook.
// Without a strings part the list is set but empty, so the test above does not parse again, and
// any index a cell gives is then out of range.
const std::vector<std::string>& XlsxWorkbook::SharedStrings() {
    if (!strings_) {
        SharedStringsHandler handler;
        if (!stringsPart_.empty()) {
            ParsePart(archive_, stringsPart_, handler);
        }
        strings_ = std::move(handler.Strings);
    }
    return *strings_;
}

}  // namespace quorvane::ado::filedb
