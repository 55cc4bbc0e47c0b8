/*
 * Runs the section's watermark statement on TargetIBDatabase when that is set, else on
 * TargetADOConnection, and passes the value to the source statement's parameter or turns it into
 * text.
 */
#include "engine/Watermark.h"

#include "data/Dataset.h"
#include "data/ado/AdoQuery.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"
#include "engine/Section.h"
#include "platform/AsciiText.h"

namespace quorvane {
namespace {

Variant FirstValue(Dataset& query, const std::vector<std::string>& sql) {
    query.SetSQL(sql);
    query.Prepare();
    query.Open();
    Variant value;
    // Without a row or a field, value stays as constructed, which is the null that callers get.
    if (!query.Eof() && query.FieldCount() > 0) {
        value = query.Fields(0).AsVariant();
    }
    query.Close();
    return value;
}

}  // namespace

Variant ReadWatermark(TSection& section) {
    if (section.TargetIBDatabase) {
        // A transaction already running is used as it is; one started here is left open, since
        // nothing in this function ends it.
        if (!section.TargetIBTransaction->InTransaction()) {
            section.TargetIBTransaction->StartTransaction();
        }
        ib::IbQuery query;
        query.SetDatabase(section.TargetIBDatabase.get());
        query.SetTransaction(section.TargetIBTransaction.get());
        return FirstValue(query, section.WatermarkSql);
    }
    ado::AdoQuery query;
    query.SetConnection(section.TargetADOConnection.get());
    return FirstValue(query, section.WatermarkSql);
}

bool BindWatermark(Dataset& source, const Variant& watermark) {
    // The search stops at the first match, so only that parameter is set here.
    for (int i = 0; i < source.ParamCount(); ++i) {
        if (platform::EqualsIgnoringCase(source.Params(i).Name(), "WATERMARK")) {
            source.Params(i).SetValue(watermark);
            return true;
        }
    }
    return false;
}

std::string WatermarkText(const Variant& watermark) {
    return watermark.IsNull() ? "NULL" : watermark.AsString();
}

}  // namespace quorvane
