/*
 * Fills a SectionSettings from one INI section in two steps: the key tables read the single
 * values, then the numbered statement lines are collected. The IniFile overload passes its current
 * document to the other one.
 */
#include "config/SectionReader.h"

#include "config/NumberedLines.h"

namespace quorvane::config {

SectionSettings ReadSection(const IniDocument& document, const std::string& name,
                            const SectionDefaults& defaults) {
    SectionSettings settings;
    settings.Name = name;
    for (const auto* keys : {&SourceKeys(), &TargetKeys()}) {
        for (const SectionKey& key : *keys) {
            key.Read(settings, document, name, defaults);
        }
    }
    // The section's lines are fetched once for all three statements. Numbers 1, 2 and 4 yield two
    // lines, as collecting stops at the gap.
    const auto lines = document.ReadSectionValues(name);
    settings.Source.Sql = CollectNumberedLines(lines, SqlPrefix(true));
    settings.Target.Sql = CollectNumberedLines(lines, SqlPrefix(false));
    settings.WatermarkSql = CollectNumberedLines(lines, kWatermarkPrefix);
    return settings;
}

SectionSettings ReadSection(const IniFile& ini, const std::string& name,
                            const SectionDefaults& defaults) {
    return ReadSection(*ini.Current(), name, defaults);
}

}  // namespace quorvane::config
