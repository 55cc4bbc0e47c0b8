#include "data/ib/FbMessage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "data/Errors.h"
#include "data/ib/FbCall.h"
#include "platform/CodePage.h"

namespace quorvane::ib {
namespace {

constexpr unsigned kBlobSegment = 32768;

template <typename T>
T Load(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void Store(unsigned char* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

std::string FromDatabase(std::string_view bytes, const FbColumn& column) {
    return column.codePage.empty() ? std::string(bytes)
                                   : platform::ConvertToUtf8(bytes, column.codePage);
}

// A CHAR value arrives padded with blanks to the column's length in bytes, which for a
// multi-byte character set is several times its length in characters; the value keeps as many
// characters as the column has, its own padding included.
std::string CharValue(std::string text, const FbColumn& column) {
    const size_t characters = column.length / BytesPerCharacter(column.charSet);
    size_t count = std::ranges::count_if(
        text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    while (count > characters && text.ends_with(' ')) {
        text.pop_back();
        --count;
    }
    return text;
}

// The largest magnitude a double may have to round to a finite float.
constexpr double kSingleOverflow = 0x1.ffffffp+127;

// The value as the column stores it: its unscaled digits at the column's scale, within the
// range of the column's integer type.
std::int64_t ExactInteger(const Variant& value, const FbColumn& column, std::int64_t min,
                          std::int64_t max) {
    const int scale = column.scale < 0 ? -column.scale : 0;
    const Int128 unscaled = scale > 0 ? value.AsDecimal(scale).Unscaled : value.AsInt64();
    if (unscaled < min || unscaled > max) {
        throw EConvertError("'" + value.AsString() + "' is out of range (" +
                            Variant(Decimal{min, scale}).AsString() + " to " +
                            Variant(Decimal{max, scale}).AsString() + ")");
    }
    return static_cast<std::int64_t>(unscaled);
}

float Single(const Variant& value) {
    const double wide = value.AsDouble();
    if (std::isfinite(wide) && std::abs(wide) >= kSingleOverflow) {
        throw EConvertError("'" + value.AsString() + "' is out of the FLOAT range");
    }
    return static_cast<float>(wide);
}

Variant Scaled(std::int64_t value, int scale) {
    if (scale < 0) {
        return Decimal{value, -scale};
    }
    return value;
}

Date DecodeDate(ISC_DATE date) {
    unsigned year = 0;
    unsigned month = 0;
    unsigned day = 0;
    Util()->decodeDate(date, &year, &month, &day);
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

Time DecodeTime(ISC_TIME time) {
    unsigned hours = 0;
    unsigned minutes = 0;
    unsigned seconds = 0;
    unsigned fractions = 0;  // ten-thousandths of a second
    Util()->decodeTime(time, &hours, &minutes, &seconds, &fractions);
    return {static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds),
            static_cast<int>(fractions) * 100};
}

ISC_DATE EncodeDate(const Date& date) {
    return Util()->encodeDate(static_cast<unsigned>(date.Year), static_cast<unsigned>(date.Month),
                              static_cast<unsigned>(date.Day));
}

ISC_TIME EncodeTime(const Time& time) {
    return Util()->encodeTime(static_cast<unsigned>(time.Hour), static_cast<unsigned>(time.Minute),
                              static_cast<unsigned>(time.Second),
                              static_cast<unsigned>(time.Microsecond / 100));
}

std::string ReadBlob(ISC_QUAD id, const ValueContext& context) {
    FbStatus status;
    return FbCall([&] {
        FbRef<Firebird::IBlob> blob(
            context.attachment->openBlob(&status, context.transaction, &id, 0, nullptr));
        std::string bytes;
        std::vector<char> segment(kBlobSegment);
        for (;;) {
            unsigned length = 0;
            const int result = blob->getSegment(&status, kBlobSegment, segment.data(), &length);
            if (result != Firebird::IStatus::RESULT_OK &&
                result != Firebird::IStatus::RESULT_SEGMENT) {
                break;
            }
            bytes.append(segment.data(), length);
        }
        blob->close(&status);
        blob.Forget();
        return bytes;
    });
}

ISC_QUAD WriteBlob(std::string_view bytes, const ValueContext& context) {
    FbStatus status;
    return FbCall([&] {
        ISC_QUAD id{};
        FbRef<Firebird::IBlob> blob(
            context.attachment->createBlob(&status, context.transaction, &id, 0, nullptr));
        for (size_t at = 0; at < bytes.size(); at += kBlobSegment) {
            const size_t length = std::min<size_t>(kBlobSegment, bytes.size() - at);
            blob->putSegment(&status, static_cast<unsigned>(length), bytes.data() + at);
        }
        blob->close(&status);
        blob.Forget();
        return id;
    });
}

}  // namespace

void FbMessage::Describe(Firebird::IMessageMetadata* metadata,
                         const ConnectionCharset& connection) {
    FbStatus status;
    FbCall([&] {
        metadata->addRef();
        metadata_.Reset(metadata);
        const unsigned count = metadata->getCount(&status);
        columns_.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            FbColumn& column = columns_[i];
            const char* alias = metadata->getAlias(&status, i);
            column.name =
                alias != nullptr && *alias != '\0' ? alias : metadata->getField(&status, i);
            column.type = metadata->getType(&status, i) & ~1u;
            column.subType = metadata->getSubType(&status, i);
            column.length = metadata->getLength(&status, i);
            column.scale = metadata->getScale(&status, i);
            column.charSet = metadata->getCharSet(&status, i);
            column.offset = metadata->getOffset(&status, i);
            column.nullOffset = metadata->getNullOffset(&status, i);
            column.codePage = CodePageOfColumn(column.charSet, connection);
        }
        const unsigned length = metadata->getMessageLength(&status);
        storage_.assign((length + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
    });
}

const unsigned char* FbMessage::At(unsigned offset) const {
    return reinterpret_cast<const unsigned char*>(storage_.data()) + offset;
}

unsigned char* FbMessage::At(unsigned offset) {
    return reinterpret_cast<unsigned char*>(storage_.data()) + offset;
}

Variant FbMessage::Read(unsigned index, const ValueContext& context) const {
    const FbColumn& column = columns_[index];
    if (Load<short>(At(column.nullOffset)) != 0) {
        return {};
    }
    const unsigned char* at = At(column.offset);
    switch (column.type) {
        case SQL_TEXT:
            return CharValue(
                FromDatabase({reinterpret_cast<const char*>(at), column.length}, column), column);
        case SQL_VARYING: {
            const auto length = Load<ISC_USHORT>(at);
            return FromDatabase({reinterpret_cast<const char*>(at + sizeof(ISC_USHORT)), length},
                                column);
        }
        case SQL_SHORT:
            return Scaled(Load<ISC_SHORT>(at), column.scale);
        case SQL_LONG:
            return Scaled(Load<ISC_LONG>(at), column.scale);
        case SQL_INT64:
            return Scaled(Load<ISC_INT64>(at), column.scale);
        case SQL_FLOAT:
            return WidenSingle(Load<float>(at));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return Load<double>(at);
        case SQL_TYPE_DATE:
            return DecodeDate(Load<ISC_DATE>(at));
        case SQL_TYPE_TIME:
            return DecodeTime(Load<ISC_TIME>(at));
        case SQL_TIMESTAMP: {
            const auto stamp = Load<ISC_TIMESTAMP>(at);
            return Timestamp{DecodeDate(stamp.timestamp_date), DecodeTime(stamp.timestamp_time)};
        }
        case SQL_BOOLEAN:
            return Load<FB_BOOLEAN>(at) != FB_FALSE;
        case SQL_BLOB: {
            std::string bytes = ReadBlob(Load<ISC_QUAD>(at), context);
            if (column.subType == isc_blob_text) {
                return FromDatabase(std::move(bytes), column);
            }
            return Binary{std::move(bytes)};
        }
        case SQL_NULL:
            return {};
        default:
            throw EDatabaseError("Column '" + column.name + "' has a type (" +
                                 std::to_string(column.type) + ") that cannot be read");
    }
}

void FbMessage::Write(unsigned index, const Variant& value, const ValueContext& context) {
    const FbColumn& column = columns_[index];
    Store<short>(At(column.nullOffset), value.IsNull() ? -1 : 0);
    if (value.IsNull()) {
        return;
    }
    unsigned char* at = At(column.offset);
    switch (column.type) {
        case SQL_VARYING: {
            std::string bytes;
            TextBytes(index, value, bytes);
            WriteText(index, bytes);
            break;
        }
        case SQL_SHORT:
            Store<ISC_SHORT>(at, static_cast<ISC_SHORT>(ExactInteger(
                                     value, column, std::numeric_limits<ISC_SHORT>::min(),
                                     std::numeric_limits<ISC_SHORT>::max())));
            break;
        case SQL_LONG:
            Store<ISC_LONG>(at, static_cast<ISC_LONG>(ExactInteger(
                                    value, column, std::numeric_limits<ISC_LONG>::min(),
                                    std::numeric_limits<ISC_LONG>::max())));
            break;
        case SQL_INT64:
            Store<ISC_INT64>(at, ExactInteger(value, column, std::numeric_limits<ISC_INT64>::min(),
                                              std::numeric_limits<ISC_INT64>::max()));
            break;
        case SQL_FLOAT:
            Store<float>(at, Single(value));
            break;
        case SQL_DOUBLE:
            Store<double>(at, value.AsDouble());
            break;
        case SQL_TYPE_DATE:
            Store<ISC_DATE>(at, EncodeDate(value.AsDate()));
            break;
        case SQL_TYPE_TIME:
            Store<ISC_TIME>(at, EncodeTime(value.AsTime()));
            break;
        case SQL_TIMESTAMP: {
            const Timestamp stamp = value.AsTimestamp();
            Store<ISC_TIMESTAMP>(at, {EncodeDate(stamp.Date), EncodeTime(stamp.Time)});
            break;
        }
        case SQL_BOOLEAN:
            Store<FB_BOOLEAN>(at, value.AsBoolean() ? FB_TRUE : FB_FALSE);
            break;
        case SQL_BLOB: {
            std::string bytes;
            TextBytes(index, value, bytes);
            Store<ISC_QUAD>(at, WriteBlob(bytes, context));
            break;
        }
        case SQL_NULL:
            break;
        default:
            throw EDatabaseError("Parameter " + std::to_string(index + 1) + " has a type (" +
                                 std::to_string(column.type) + ") that cannot be written");
    }
}

void FbMessage::TextBytes(unsigned index, const Variant& value, std::string& bytes) const {
    if (value.Kind() == VariantKind::Binary) {
        bytes = value.Get<Binary>().Bytes;
        return;
    }
    const FbColumn& column = columns_[index];
    const bool text = column.type != SQL_BLOB || column.subType == isc_blob_text;
    const auto convert = [&](std::string_view form) {
        if (text && !column.codePage.empty()) {
            platform::ConvertFromUtf8(form, column.codePage, bytes);
        } else {
            bytes.assign(form);
        }
    };
    // A text is converted where it lies; other kinds get their text form first.
    if (value.Kind() == VariantKind::Text) {
        convert(value.Get<std::string>());
    } else {
        convert(value.AsString());
    }
}

void FbMessage::WriteText(unsigned index, std::string_view bytes) {
    const FbColumn& column = columns_[index];
    if (bytes.size() > column.length) {
        throw EDatabaseError("Parameter '" + column.name + "' is longer than " +
                             std::to_string(column.length) + " bytes");
    }
    Store<short>(At(column.nullOffset), 0);
    unsigned char* at = At(column.offset);
    Store<ISC_USHORT>(at, static_cast<ISC_USHORT>(bytes.size()));
    std::memcpy(at + sizeof(ISC_USHORT), bytes.data(), bytes.size());
}

FbRef<Firebird::IMessageMetadata> InputMetadata(Firebird::IMessageMetadata* described,
                                                const std::vector<unsigned>& textLengths) {
    FbStatus status;
    return FbCall([&] {
        FbRef<Firebird::IMetadataBuilder> builder(described->getBuilder(&status));
        const unsigned count = described->getCount(&status);
        for (unsigned i = 0; i < count; ++i) {
            const unsigned type = described->getType(&status, i) & ~1u;
            switch (type) {
                case SQL_D_FLOAT:
                    builder->setType(&status, i, SQL_DOUBLE);
                    builder->setLength(&status, i, sizeof(double));
                    break;
                case SQL_TEXT:
                case SQL_VARYING: {
                    const unsigned wanted = i < textLengths.size() ? textLengths[i] : 0;
                    builder->setType(&status, i, SQL_VARYING);
                    builder->setLength(
                        &status, i,
                        std::min(kMaxVarcharBytes,
                                 std::max(described->getLength(&status, i), wanted)));
                    break;
                }
                default:
                    break;
            }
        }
        return FbRef<Firebird::IMessageMetadata>(builder->getMetadata(&status));
    });
}

}  // namespace quorvane::ib
