/*
 * Streams one part of a package into a scratch file and swaps byte ranges for new text on the way,
 * holding one piece of the part in its buffer at a time. WriteEditedPart makes the scratch file
 * and turns system errors into file errors; CopyWithEdits walks the edits once alongside the data,
 * which is why they must be sorted and must not overlap.
 */
#include "data/ado/filedb/xlsx/PartEdit.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "data/ado/filedb/io/FileFormatError.h"

namespace quorvane::ado::filedb {
namespace {

constexpr std::size_t kCopyPiece = 64 * 1024;

// Example: for the part abcdef and an edit of 3 bytes at offset 2 with text X, it writes ab, then
// X, moves on to offset 5 and writes f.
void CopyWithEdits(ZipEntryReader& entry, const std::vector<PartEdit>& edits,
                   platform::FileReplacement& out) {
    std::string buffer(kCopyPiece, '\0');
    std::int64_t position = 0;  // of buffer's first byte in the entry
    // An offset in the part, not in the buffer: it outlives the piece, so a replaced range that
    // crosses into the next piece goes on being skipped there.
    std::int64_t skipUntil = 0;
    auto edit = edits.begin();
    for (std::size_t read = entry.Read(buffer.data(), buffer.size()); read > 0;
         read = entry.Read(buffer.data(), buffer.size())) {
        const std::int64_t end = position + static_cast<std::int64_t>(read);
        std::int64_t at = position;
        while (at < end) {
            if (at < skipUntil) {
                at = std::min(skipUntil, end);
                continue;
            }
            // Copies up to the next edit or the end of the piece. After an insertion (Length 0)
            // the position does not move, so another edit at the same offset still gets its turn.
            const std::int64_t stop = edit != edits.end() ? std::min(edit->Offset, end) : end;
            out.Write(std::string_view(buffer).substr(static_cast<std::size_t>(at - position),
                                                      static_cast<std::size_t>(stop - at)));
            at = stop;
            if (edit != edits.end() && at == edit->Offset) {
                out.Write(edit->Text);
                skipUntil = edit->Offset + edit->Length;
                ++edit;
            }
        }
        position = end;
    }
    for (; edit != edits.end(); ++edit) {
        out.Write(edit->Text);  // an edit at the very end of the part
    }
}

}  // namespace

std::unique_ptr<platform::FileReplacement> WriteEditedPart(const ZipArchive& archive,
                                                           const std::string& part,
                                                           const std::vector<PartEdit>& edits,
                                                           const std::string& where) {
    try {
        auto scratch = std::make_unique<platform::FileReplacement>(archive.Path(), 0600);
        CopyWithEdits(*archive.Open(part, where), edits, *scratch);
        return scratch;
    } catch (const std::system_error& error) {
        throw FileFormatError::CannotWrite(
            where, "the new part " + part + " could not be written: " + error.code().message());
    }
}

}  // namespace quorvane::ado::filedb
