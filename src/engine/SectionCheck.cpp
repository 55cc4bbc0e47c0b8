/*
 * Tries out a section against its real databases and reports whether it could run. CheckSection
 * hands the section to a Checker, which connects, reads the watermark, opens the source, matches
 * the target's names to the source's fields and prepares the target. The first obstacle ends the
 * check with a reason, while doubts about single values are gathered as warnings and leave the
 * result ok. Reasons and warnings have their passwords masked. Transactions must be rolled back
 * before the connections are freed, because freeing commits an active Firebird transaction.
 */
#include "engine/SectionCheck.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "data/Errors.h"
#include "data/NamedParameters.h"
#include "data/SqlRuns.h"
#include "data/ado/AdoQuery.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"
#include "engine/ConnectionText.h"
#include "engine/DatabaseKind.h"
#include "engine/EngineLog.h"
#include "engine/FieldMacros.h"
#include "engine/Section.h"
#include "engine/Watermark.h"
#include "platform/AsciiText.h"

namespace quorvane {
namespace {

// The source's fields as the check reads them: name and the first row's value (null when the
// statement gave no row).
struct SourceField {
    std::string Name;
    Variant FirstValue;
};

template <typename Query>
std::vector<SourceField> FieldsOf(const Query& query) {
    std::vector<SourceField> fields;
    for (int i = 0; i < query.FieldCount(); ++i) {
        const Field& field = query.Fields(i);
        // At the end of the data there is no current row to read, so a null stands in. Later steps
        // treat it like a NULL found in the first row.
        fields.push_back({field.Name(), query.Eof() ? Variant() : field.AsVariant()});
    }
    return fields;
}

// The pointer goes into the caller's vector and holds only while that vector is unchanged. Case is
// ignored, and of two fields with the same name the first one wins.
const SourceField* FindField(const std::vector<SourceField>& fields, const std::string& name) {
    const auto found = std::find_if(fields.begin(), fields.end(), [&](const SourceField& field) {
        return platform::EqualsIgnoringCase(field.Name, name);
    });
    return found == fields.end() ? nullptr : &*found;
}

// A side reached through SQLite's ODBC driver, which keeps 15 significant digits of a number
// and milliseconds of a time.
bool IsSqliteOdbc(const std::string& kind, const std::string& udl) {
    // Only a side configured through a UDL is looked at for a driver name.
    if (kind != kUdl) {
        return false;
    }
    const std::string text = platform::AsciiLower(UdlConnectionString(udl));
    // The text is already in lower case, and both ways of writing a driver are looked for:
    // "Driver={SQLite3 ODBC Driver}" becomes "driver={sqlite3 odbc driver}" and matches the second
    // pattern.
    return text.find("driver=sqlite") != std::string::npos ||
           text.find("driver={sqlite") != std::string::npos;
}

// What SQLite's ODBC driver cannot keep of a value of this kind; empty when it keeps it all.
std::string SqliteOdbcLoss(VariantKind kind) {
    switch (kind) {
        case VariantKind::Double:
        case VariantKind::Decimal:
            return "SQLite's ODBC driver keeps only 15 significant digits of its numbers";
        case VariantKind::Time:
        case VariantKind::Timestamp:
            return "SQLite's ODBC driver keeps its fractions of a second only to milliseconds";
        // A null first value also ends here, so a column whose first row is NULL gives no warning
        // whatever its declared type.
        default:
            return {};
    }
}

// A database's message may quote the password itself.
std::string MaskedFor(const TSection& section, const std::string& text) {
    // Masking runs on the text as the database gave it, before OneLine reshapes it, so that a
    // quoted password is still found.
    return OneLine(MaskPasswords(text, {section.Source.Password, section.Target.Password}));
}

// The kinds a value must convert to before it can be bound, with the conversion binding uses
// (it raises EConvertError); every value has a text form, so text and binary need none.
struct Conversion {
    VariantKind kind;
    const char* name;
    // The converted value is thrown away; only whether the call raises matters.
    void (*convert)(const Variant& value);
};

constexpr Conversion kConversions[] = {
    {VariantKind::Integer, "an integer", [](const Variant& v) { (void)v.AsInt64(); }},
    {VariantKind::Decimal, "a decimal", [](const Variant& v) { (void)v.AsDecimal(0); }},
    {VariantKind::Double, "a floating-point number", [](const Variant& v) { (void)v.AsDouble(); }},
    {VariantKind::Date, "a date", [](const Variant& v) { (void)v.AsDate(); }},
    {VariantKind::Time, "a time", [](const Variant& v) { (void)v.AsTime(); }},
    {VariantKind::Timestamp, "a timestamp", [](const Variant& v) { (void)v.AsTimestamp(); }},
    {VariantKind::Boolean, "a boolean", [](const Variant& v) { (void)v.AsBoolean(); }},
};

// Null means that there is nothing to try out for this kind, and the caller then skips the
// parameter.
const Conversion* ConversionTo(VariantKind kind) {
    for (const Conversion& conversion : kConversions) {
        if (conversion.kind == kind) {
            return &conversion;
        }
    }
    return nullptr;
}

// Serves one check: result_ fills up while the steps run and is returned at the end, so a new
// check needs a new Checker. The section must outlive it.
class Checker {
  public:
    explicit Checker(TSection& section) : s_(section) { result_.Name = section.Name; }

    SectionCheckResult Run() {
        if (s_.DuplicateName) {
            return Failed("an earlier section of the INI file has this name");
        }
        // The target is opened as well as the source, since the watermark is read there and its
        // statement is prepared there.
        if (!s_.PrepareConnections() || !s_.OpenConnections()) {
            s_.FreeConnections();
            // A failed step has logged its cause under the section's name, and that first text
            // makes a better reason than the general one.
            const std::string& logged = s_.FirstLoggedText();
            return Failed(logged.empty() ? "its databases could not be opened" : logged);
        }
        // Empty means that the check passed. Returned faults and caught exceptions both end up
        // here, so the clean-up below runs the same way for either.
        std::optional<std::string> fault;
        try {
            fault = CheckStatements();
        } catch (const std::exception& error) {
            fault = error.what();
        }
        // This must come before FreeConnections, which would commit a Firebird transaction that is
        // still active.
        RollBack();
        s_.FreeConnections();
        if (fault) {
            return Failed(*fault);
        }
        result_.Ok = true;
        return result_;
    }

  private:
    // Returns the reason for a failure, or nothing when the section passed. Each stage needs the
    // one before it: the watermark is bound before the source opens, the fields are known before
    // names are matched, and the names are matched before the target is prepared. Each try block
    // puts the name of its statement in front of the database's message.
    std::optional<std::string> CheckStatements() {
        std::optional<Variant> watermark;
        if (!s_.WatermarkSql.empty()) {
            try {
                watermark = ReadWatermark(s_);
            } catch (const std::exception& error) {
                return "watermark statement: " + std::string(error.what());
            }
            result_.Watermark = WatermarkText(*watermark);
        }
        std::vector<SourceField> fields;
        try {
            // The value has to be bound before the source is opened. False means that the source
            // statement does not mention the parameter, so the watermark would have no effect on
            // the rows read.
            if (watermark && !BindWatermark(SourceDataset(), *watermark)) {
                return "the source statement has no parameter :WATERMARK for the watermark";
            }
            fields = OpenSource();
        } catch (const std::exception& error) {
            return "source statement: " + std::string(error.what());
        }
        const ParsedStatement target = ParseNamedParameters(StatementText(s_.Target.Sql));
        const bool targetIb = s_.Target.Kind == kInterBase;
        // With source fields ID and CITY and a target using :ID and :NAME, the loop passes ID and
        // stops at NAME, so only the first missing name is reported.
        for (const std::string& name : target.Names) {
            if (FindField(fields, name) == nullptr) {
                return "target parameter :" + name + " has no source field of that name";
            }
        }
        // Macros are expanded for a Firebird target only, as in PrepareTarget, so for an ADO
        // target they are not looked for.
        if (targetIb) {
            for (const std::string& name : FieldMacroNames(s_.Target.Sql)) {
                if (FindField(fields, name) == nullptr) {
                    return "target macro %" + name + "% has no source field of that name";
                }
            }
        }
        try {
            PrepareTarget(fields);
        } catch (const std::exception& error) {
            return "target statement: " + std::string(error.what());
        }
        // The warnings come last: the names are matched by now, and the parameter kinds asked for
        // in WarnForConversions belong to a prepared statement.
        WarnForSqliteOdbc(fields, target.Names);
        if (targetIb) {
            WarnForConversions(fields);
        }
        return std::nullopt;
    }

    // Lets the watermark be bound without regard to the source's kind. The reference is good until
    // FreeConnections destroys the query.
    Dataset& SourceDataset() {
        if (s_.Source.Kind == kInterBase) {
            return *s_.SourceIBQuery;
        }
        return *s_.SourceADOQuery;
    }

    std::vector<SourceField> OpenSource() {
        if (s_.Source.Kind == kInterBase) {
            s_.SourceIBQuery->Prepare();
            s_.SourceIBQuery->Open();
            // The fields are read straight after opening, while the query still stands on its
            // first row.
            return FieldsOf(*s_.SourceIBQuery);
        }
        s_.SourceADOQuery->Open();
        return FieldsOf(*s_.SourceADOQuery);
    }

    // A Firebird target is prepared with its macros expanded from the first row (or NULL when
    // there is none), as the run prepares it.
    void PrepareTarget(const std::vector<SourceField>& fields) {
        if (s_.Target.Kind != kInterBase) {
            s_.TargetADOQuery->PrepareOnConnection();
            return;
        }
        std::vector<MacroValue> values;
        for (const SourceField& field : fields) {
            values.push_back(
                {field.Name, field.FirstValue.IsNull() ? "NULL" : field.FirstValue.AsString()});
        }
        // Works on a copy, so that the section's own statement keeps its macros.
        std::vector<std::string> lines = s_.Target.Sql;
        ExpandFieldMacros(lines, values);
        s_.TargetIBQuery->SetSQL(std::move(lines));
        s_.TargetIBQuery->Prepare();
    }

    void WarnForSqliteOdbc(const std::vector<SourceField>& fields,
                           const std::vector<std::string>& parameters) {
        if (IsSqliteOdbc(s_.Source.Kind, s_.Source.Udl)) {
            for (const SourceField& field : fields) {
                // The kind comes from the first row's value and not from the column's declaration,
                // so an empty source gives no warnings here.
                if (const std::string loss = SqliteOdbcLoss(field.FirstValue.Kind());
                    !loss.empty()) {
                    Warn("source column " + field.Name + ": " + loss);
                }
            }
        }
        if (IsSqliteOdbc(s_.Target.Kind, s_.Target.Udl)) {
            // Holds names in lower case, so that a parameter written as :Price and again as :PRICE
            // is warned about once.
            std::vector<std::string> warned;
            for (const std::string& name : parameters) {
                const SourceField* field = FindField(fields, name);
                // The field is not null here, because CheckStatements has already returned if a
                // parameter had no matching field.
                const std::string loss = SqliteOdbcLoss(field->FirstValue.Kind());
                if (!loss.empty() && std::find(warned.begin(), warned.end(),
                                               platform::AsciiLower(name)) == warned.end()) {
                    warned.push_back(platform::AsciiLower(name));
                    Warn("target parameter :" + name + ": " + loss);
                }
            }
        }
    }

    // Firebird describes the type of each parameter: the first row's value of its field must
    // convert to it, as binding will convert it.
    void WarnForConversions(const std::vector<SourceField>& fields) {
        ib::IbQuery& query = *s_.TargetIBQuery;
        for (int i = 0; i < query.ParamCount(); ++i) {
            const std::string& name = query.Params(i).Name();
            const SourceField* field = FindField(fields, name);
            const Conversion* conversion = ConversionTo(query.ParamKind(i));
            // A NULL needs no conversion, and a kind without an entry in the table has none to
            // try.
            if (field == nullptr || field->FirstValue.IsNull() || conversion == nullptr) {
                continue;
            }
            // A value that does not convert is a warning and not a failure: "abc" for an integer
            // parameter leaves the section ok. Any other exception goes on to Run and fails the
            // check.
            try {
                conversion->convert(field->FirstValue);
            } catch (const EConvertError& error) {
                Warn("target parameter :" + name + " takes " + conversion->name +
                     ", which the first row's value of source field " + field->Name +
                     " cannot convert to: " + error.what());
            }
        }
    }

    // Neither side's transaction is committed: whatever the check started is rolled back, once
    // the source's cursor is closed. A connection that broke refuses these steps; nothing of
    // the check was written on it.
    void RollBack() {
        // Errors are swallowed here so that a source that will not close cannot keep the rollbacks
        // below from being tried.
        try {
            if (s_.SourceIBQuery) {
                s_.SourceIBQuery->Close();
            }
            if (s_.SourceADOQuery) {
                s_.SourceADOQuery->Close();
            }
        } catch (const std::exception&) {
        }
        for (ib::IbTransaction* transaction :
             {s_.SourceIBTransaction.get(), s_.TargetIBTransaction.get()}) {
            // Each transaction has its own try, so a refusal on the source side does not leave the
            // target's transaction active.
            try {
                // The pointer is null for a side reached through ADO; an open transaction there is
                // rolled back by FreeConnections.
                if (transaction != nullptr && transaction->InTransaction()) {
                    transaction->Rollback();
                }
            } catch (const std::exception&) {
            }
        }
    }

    void Warn(const std::string& text) { result_.Warnings.push_back(Masked(text)); }

    // Warnings and a watermark gathered before the failure stay in the result.
    SectionCheckResult Failed(const std::string& reason) {
        result_.Ok = false;
        result_.Reason = Masked(reason);
        return result_;
    }

    std::string Masked(const std::string& text) const { return MaskedFor(s_, text); }

    TSection& s_;
    SectionCheckResult result_;
};

}  // namespace

SectionCheckResult CheckSection(TSection& section) {
    try {
        return Checker(section).Run();
    } catch (const std::exception& error) {
        // Reached when an exception escapes Checker::Run, for example from connecting, which
        // happens outside its own try. The new result keeps Ok at its default of false.
        section.FreeConnections();
        SectionCheckResult result;
        result.Name = section.Name;
        result.Reason = MaskedFor(section, error.what());
        return result;
    }
}

std::vector<std::string> CheckReportLines(const SectionCheckResult& result) {
    std::vector<std::string> lines{result.Ok ? result.Name + ": ok"
                                             : result.Name + ": FAILED: " + result.Reason};
    // Also printed for a failed section, when the watermark was read before the fault was found.
    if (!result.Watermark.empty()) {
        lines.push_back("  watermark: " + result.Watermark);
    }
    for (const std::string& warning : result.Warnings) {
        lines.push_back("  warning: " + warning);
    }
    return lines;
}

}  // namespace quorvane
