#include "batch/BatchSummary.h"

#include <algorithm>
#include <cstdio>

#include "platform/WholeFile.h"

namespace quorvane {
namespace {

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string PaddedLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Names are measured in characters, not bytes, so that Cyrillic names line up.
std::size_t Characters(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string PaddedRight(const std::string& text, std::size_t width) {
    const std::size_t characters = Characters(text);
    return characters >= width ? text : text + std::string(width - characters, ' ');
}

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    quoted += escaped;
                } else {
                    quoted += c;
                }
        }
    }
    return quoted + "\"";
}

SectionOutcome TotalState(const BatchOutcome& batch) {
    const auto any = [&](SectionOutcome state) {
        return std::any_of(batch.Sections.begin(), batch.Sections.end(),
                           [&](const SectionResult& section) { return section.State == state; });
    };
    if (any(SectionOutcome::Failed) || batch.ExitStatus == 1 || batch.ExitStatus == 2) {
        return SectionOutcome::Failed;
    }
    return any(SectionOutcome::Stopped) || batch.ExitStatus > 128 ? SectionOutcome::Stopped
                                                                  : SectionOutcome::Ok;
}

long long TotalRows(const BatchOutcome& batch) {
    long long rows = 0;
    for (const SectionResult& section : batch.Sections) {
        rows += section.Rows;
    }
    return rows;
}

}  // namespace

const char* OutcomeName(SectionOutcome state) {
    switch (state) {
        case SectionOutcome::Ok:
            return "ok";
        case SectionOutcome::Failed:
            return "failed";
        case SectionOutcome::Stopped:
            return "stopped";
    }
    return "";
}

std::vector<std::string> FailureLines(const BatchOutcome& batch) {
    std::vector<std::string> lines;
    if (!batch.NothingToRun.empty()) {
        lines.push_back(batch.NothingToRun);
    }
    for (const SectionResult& section : batch.Sections) {
        if (section.State == SectionOutcome::Failed) {
            lines.push_back("[" + section.Name + "] failed" +
                            (section.Error.empty() ? std::string() : ": " + section.Error));
        }
    }
    return lines;
}

double RowsPerSecond(long long rows, double seconds) {
    return seconds > 0 ? static_cast<double>(rows) / seconds : 0;
}

namespace {

// A text as a JSON string, null when it is empty.
std::string JsonOrNull(const std::string& text) {
    return text.empty() ? std::string("null") : JsonString(text);
}

bool AnyIncremental(const BatchOutcome& batch) {
    return std::ranges::any_of(batch.Sections, [](const SectionResult& section) {
        return !(section.Incremental == IncrementalOutcome{});
    });
}

}  // namespace

std::string SummaryTable(const BatchOutcome& batch) {
    std::size_t nameWidth = 7;
    std::size_t watermarkWidth = 9;
    for (const SectionResult& section : batch.Sections) {
        nameWidth = std::max(nameWidth, Characters(section.Name));
        watermarkWidth = std::max(watermarkWidth, Characters(section.Incremental.Watermark));
    }
    const bool incremental = AnyIncremental(batch);
    const auto row = [&](const std::string& name, const std::string& state, const std::string& rows,
                         const std::string& seconds, const std::string& rate,
                         const std::string& rejected, const std::string& watermark,
                         const std::string& error) {
        std::string line = PaddedRight(name, nameWidth) + "  " + PaddedRight(state, 7) +
                           PaddedLeft(rows, 12) + PaddedLeft(seconds, 10) + PaddedLeft(rate, 12);
        if (incremental) {
            line += PaddedLeft(rejected, 10) + "  " + PaddedRight(watermark, watermarkWidth);
        }
        if (!error.empty()) {
            line += "  " + error;
        }
        while (line.ends_with(' ')) {
            line.pop_back();
        }
        return line + "\n";
    };
    std::string table =
        row("Section", "State", "Rows", "Seconds", "Rows/s", "Rejected", "Watermark", "Error");
    long long rejected = 0;
    for (const SectionResult& section : batch.Sections) {
        rejected += section.Incremental.Rejected;
        table +=
            row(section.Name, OutcomeName(section.State), std::to_string(section.Rows),
                Fixed(section.Seconds, 2), Fixed(RowsPerSecond(section.Rows, section.Seconds), 1),
                std::to_string(section.Incremental.Rejected), section.Incremental.Watermark,
                section.Error);
    }
    const long long rows = TotalRows(batch);
    return table + row("Total", OutcomeName(TotalState(batch)), std::to_string(rows),
                       Fixed(batch.Seconds, 2), Fixed(RowsPerSecond(rows, batch.Seconds), 1),
                       std::to_string(rejected), "", "");
}

std::string SummaryJson(const BatchOutcome& batch) {
    const long long rows = TotalRows(batch);
    std::string json = "{\n  \"exit_status\": " + std::to_string(batch.ExitStatus) +
                       ",\n  \"state\": \"" + OutcomeName(TotalState(batch)) +
                       "\",\n  \"rows\": " + std::to_string(rows) +
                       ",\n  \"seconds\": " + Fixed(batch.Seconds, 3) +
                       ",\n  \"rows_per_second\": " + Fixed(RowsPerSecond(rows, batch.Seconds), 1) +
                       ",\n  \"sections\": [";
    for (std::size_t i = 0; i < batch.Sections.size(); ++i) {
        const SectionResult& section = batch.Sections[i];
        json += std::string(i == 0 ? "" : ",") + "\n    {\"name\": " + JsonString(section.Name) +
                ", \"state\": \"" + OutcomeName(section.State) +
                "\", \"rows\": " + std::to_string(section.Rows) +
                ", \"seconds\": " + Fixed(section.Seconds, 3) +
                ", \"rows_per_second\": " + Fixed(RowsPerSecond(section.Rows, section.Seconds), 1) +
                ", \"error\": " + JsonOrNull(section.Error) +
                ", \"rejected\": " + std::to_string(section.Incremental.Rejected) +
                ", \"reject_file\": " + JsonOrNull(section.Incremental.RejectFile) +
                ", \"watermark\": " + JsonOrNull(section.Incremental.Watermark) + "}";
    }
    return json + (batch.Sections.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

void WriteSummaryJson(const std::string& path, const BatchOutcome& batch) {
    platform::WriteFileAtomically(path, SummaryJson(batch), platform::kPrivateFileMode);
}

}  // namespace quorvane
