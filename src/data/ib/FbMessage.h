// A message buffer laid out by Firebird's IMessageMetadata: the row a cursor fetches into or
// the parameters a statement is executed with, and the conversions between its columns and
// Variant. One buffer is reused for every row, so memory stays constant however many rows
// pass.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <firebird/Interface.h>

#include "data/Variant.h"
#include "data/ib/FbCharset.h"
#include "data/ib/FbRef.h"

namespace quorvane::ib {

constexpr unsigned kMaxVarcharBytes = 32765;  // the longest text a VARCHAR can carry

// What reading or writing a value needs besides the buffer: blobs live in the database and
// its transaction.
struct ValueContext {
    Firebird::IAttachment* attachment = nullptr;
    Firebird::ITransaction* transaction = nullptr;
};

struct FbColumn {
    std::string name;
    unsigned type = 0;  // SQL_TEXT, SQL_LONG, ... without the nullable bit
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    std::string codePage;  // iconv name of the column's text; empty when bytes pass unchanged
};

class FbMessage {
  public:
    // Lays the buffer out for metadata; text is converted as the connection's character set
    // and each column's own say (see CodePageOfColumn).
    void Describe(Firebird::IMessageMetadata* metadata, const ConnectionCharset& connection);
    Firebird::IMessageMetadata* Metadata() const { return metadata_.Get(); }
    unsigned char* Buffer() { return reinterpret_cast<unsigned char*>(storage_.data()); }
    unsigned Count() const { return static_cast<unsigned>(columns_.size()); }
    const FbColumn& Column(unsigned index) const { return columns_[index]; }

    Variant Read(unsigned index, const ValueContext& context) const;
    // Converts the value to the column's type; raises EConvertError for a value that does not
    // convert or lies outside the column's range (platform::UnrepresentableText for text the
    // column's code page cannot hold). A VARCHAR column must be long enough for the value's
    // TextBytes.
    void Write(unsigned index, const Variant& value, const ValueContext& context);
    // The bytes a value is sent as to a text column or a blob, into bytes in place of what it
    // held: a Binary as it is, anything else as its text form, in the column's code page for
    // text.
    void TextBytes(unsigned index, const Variant& value, std::string& bytes) const;
    void WriteText(unsigned index, std::string_view bytes);  // a VARCHAR column, not null

  private:
    const unsigned char* At(unsigned offset) const;
    unsigned char* At(unsigned offset);

    FbRef<Firebird::IMessageMetadata> metadata_;
    std::vector<FbColumn> columns_;
    std::vector<std::uint64_t> storage_;  // 8-byte aligned, as the metadata's offsets assume
};

// The parameter message a statement is executed with: the described types, with text widened
// so that Firebird itself checks lengths and reports its own errors (CHAR as VARCHAR, each
// text parameter at least as long as textLengths asks, 0 keeping the length). Numbers keep
// their described type: Write checks their range and names the value.
FbRef<Firebird::IMessageMetadata> InputMetadata(Firebird::IMessageMetadata* described,
                                                const std::vector<unsigned>& textLengths);

}  // namespace quorvane::ib
