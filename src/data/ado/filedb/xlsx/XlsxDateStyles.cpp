/*
 * Finds a cell style for each requested kind of date value and plans the text edits that add the
 * ones the workbook lacks. PlanDateStyles asks the workbook first; only for kinds left over does
 * it parse the styles part with StylesLayout, which records byte offsets, child counts and the
 * highest format id and changes nothing. From these it builds the new elements as PartEdit values,
 * sorted by offset as WriteEditedPart requires.
 */
#include "data/ado/filedb/xlsx/XlsxDateStyles.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "data/ado/filedb/xlsx/XlsxText.h"
#include "data/ado/filedb/xlsx/XmlParser.h"

namespace quorvane::ado::filedb {
namespace {

// Custom number formats take ids from 164 on; below are Excel's built-in ones.
constexpr std::uint32_t kFirstCustomFormat = 164;

// Where one child list of styleSheet (numFmts or cellXfs) stands in the part.
struct ListElement {
    bool Found = false;
    std::string Name;  // qualified, as the part writes it
    std::vector<std::pair<std::string, std::string>> Attributes;
    // With a StartLength of 0 nothing is replaced and the tag is inserted at StartAt, which is how
    // PlanDateStyles creates a list the part does not have.
    std::int64_t StartAt = 0;
    int StartLength = 0;
    std::int64_t EndAt = -1;  // of its end tag; -1 for an empty element (<numFmts/>)
    // Counted from the elements themselves rather than taken from the count attribute, so a style
    // index derived from it holds even where that attribute is wrong.
    std::size_t Children = 0;

    // The start tag with count set to count.
    std::string StartTag(std::size_t count) const {
        // The other attributes are kept in their order. An existing count is changed in place, and
        // a missing one is added at the end of the tag.
        std::string tag = "<" + Name;
        bool counted = false;
        for (const auto& [name, value] : Attributes) {
            const bool isCount = name == "count";
            counted = counted || isCount;
            tag += " " + name + "=\"";
            if (isCount) {
                tag += std::to_string(count);
            } else {
                AppendXmlAttribute(tag, value);
            }
            tag += "\"";
        }
        return tag + (counted ? "" : " count=\"" + std::to_string(count) + "\"") + ">";
    }

    // The edits that put children (added elements) at the end of the list and count them.
    void AddChildren(const std::string& children, std::size_t added,
                     std::vector<PartEdit>& edits) const {
        const std::size_t count = Children + added;
        if (EndAt < 0) {
            // An empty element has no end tag to insert before, so one edit replaces it with an
            // open tag, the children and an end tag.
            edits.push_back({StartAt, StartLength, StartTag(count) + children + "</" + Name + ">"});
            return;
        }
        edits.push_back({StartAt, StartLength, StartTag(count)});
        // A zero-length edit right before the end tag: the existing children keep their bytes and
        // their positions, and with them the style indexes that cells refer to.
        edits.push_back({EndAt, 0, children});
    }
};

// Tells elements apart by depth: the root is at 1, the lists at 2 and their children at 3. Start
// and End take byte positions from parser_, which is set only while Parse runs.
class StylesLayout : public XmlHandler {
  public:
    void Start(std::string_view name, const char** attributes) override {
        ++depth_;
        if (depth_ == 1) {
            // Put directly before the name of each added element, so it has to include the colon:
            // a root written with the prefix x: leads to x:numFmt and x:xf.
            Prefix = std::string(parser_->ElementPrefix());
            RootEnd = parser_->EventOffset() + parser_->EventLength();
        } else if (depth_ == 2 && (name == "numFmts" || name == "cellXfs")) {
            ListElement& list = name == "numFmts" ? NumberFormats : CellFormats;
            list.Found = true;
            list.Name = Prefix + std::string(name);
            list.StartAt = parser_->EventOffset();
            list.StartLength = parser_->EventLength();
            for (std::size_t i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr;
                 i += 2) {
                list.Attributes.emplace_back(attributes[i], attributes[i + 1]);
            }
            open_ = &list;
        } else if (depth_ == 3 && open_ != nullptr) {
            // Depth 3 keeps elements nested inside a child, such as an alignment in an xf, out of
            // the count.
            ++open_->Children;
            if (open_ == &NumberFormats && name == "numFmt") {
                const char* id = XmlAttribute(attributes, "numFmtId");
                // Stays 0 when the id is missing or unreadable, and the maximum below then leaves
                // LastFormat as it was.
                std::uint32_t value = 0;
                if (id != nullptr) {
                    std::from_chars(id, id + std::char_traits<char>::length(id), value);
                }
                LastFormat = std::max(LastFormat, value);
            }
        }
    }
    void End(std::string_view) override {
        if (depth_ == 2 && open_ != nullptr) {
            // The end event of an empty element has no bytes of its own, so a length of 0 marks
            // that case.
            open_->EndAt = parser_->EventLength() > 0 ? parser_->EventOffset() : -1;
            open_ = nullptr;
        }
        // Lowered last, so that the test above sees the same depth as the matching Start did.
        --depth_;
    }
    void Text(std::string_view) override {}

    void Parse(ZipArchive& archive, const std::string& part) {
        XmlParser parser(*this, archive.Path() + ", part " + part);
        parser_ = &parser;
        ParseEntry(*archive.Open(part), parser);
        parser_ = nullptr;
    }

    std::string Prefix;
    std::int64_t RootEnd = 0;  // just after the root's start tag
    ListElement NumberFormats;
    ListElement CellFormats;
    // Starts at 163, so the first added format gets 164 in a part without custom formats; if 170
    // is the highest in use, it gets 171.
    std::uint32_t LastFormat = kFirstCustomFormat - 1;

  private:
    XmlParser* parser_ = nullptr;
    int depth_ = 0;
    ListElement* open_ = nullptr;
};

}  // namespace

XlsxDateStyles PlanDateStyles(XlsxWorkbook& book, const std::set<NumberKind>& kinds) {
    XlsxDateStyles plan;
    std::vector<NumberKind> missing;
    for (const NumberKind kind : kinds) {
        if (const auto style = book.StyleOfKind(kind)) {
            plan.Styles[kind] = *style;
        } else {
            missing.push_back(kind);
        }
    }
    if (missing.empty() || book.StylesPart().empty()) {
        // Kinds without a style are simply absent from Styles, and the caller has to look for
        // that.
        return plan;
    }
    StylesLayout layout;
    layout.Parse(book.Archive(), book.StylesPart());
    // Checked before any edit is made, so that no number format is added without a cell style to
    // use it.
    if (!layout.CellFormats.Found) {
        return plan;
    }
    std::string formats;
    std::string cells;
    std::uint32_t id = layout.LastFormat;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        const NumberKind kind = missing[i];
        // A style's index is its position in cellXfs, counted from 0: with 5 styles present, two
        // missing kinds get 5 and 6. The xf elements must therefore be appended in this same
        // order.
        plan.Styles[kind] = layout.CellFormats.Children + i;
        ++id;
        formats += "<" + layout.Prefix + "numFmt numFmtId=\"" + std::to_string(id) +
                   "\" formatCode=\"" + DateFormatCode(kind) + "\"/>";
        cells += "<" + layout.Prefix + "xf numFmtId=\"" + std::to_string(id) +
                 "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
    }
    if (layout.NumberFormats.Found) {
        layout.NumberFormats.AddChildren(formats, missing.size(), plan.StylesEdits);
    } else {
        // numFmts comes first in a styleSheet.
        ListElement list;
        list.Name = layout.Prefix + "numFmts";
        // EndAt is still -1 and StartLength 0, so AddChildren yields the whole list, count and end
        // tag included, as one insertion after the root's start tag.
        list.StartAt = layout.RootEnd;
        list.AddChildren(formats, missing.size(), plan.StylesEdits);
    }
    layout.CellFormats.AddChildren(cells, missing.size(), plan.StylesEdits);
    // In the order of the part; an insertion before a change at the same place (a numFmts put
    // right before a cellXfs that is the first child of the styleSheet).
    std::sort(plan.StylesEdits.begin(), plan.StylesEdits.end(),
              [](const PartEdit& a, const PartEdit& b) {
                  // In the reverse order, CopyWithEdits would already have moved past the
                  // insertion's offset when its turn came.
                  return a.Offset != b.Offset ? a.Offset < b.Offset : a.Length < b.Length;
              });
    return plan;
}

}  // namespace quorvane::ado::filedb
