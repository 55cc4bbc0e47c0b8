/*
 * Carries an edited list of sections into the INI document. SaveChanges compares the two lists
 * first and, when they differ, runs WriteChanges inside the file's Update. WriteChanges works in
 * fixed stages: duplicate names are made unique, dropped sections erased, changed keys written
 * under the names the document holds at that moment, sections renamed, new ones added and the
 * order set. The later stages find sections by name alone, so their order matters: a stage moved
 * could write to the wrong section.
 */
#include "config/SectionWriter.h"

#include <string>
#include <unordered_map>

#include "config/IniText.h"
#include "config/SectionKeys.h"

namespace quorvane::config {
namespace {

// Writes the numbered keys prefix1, prefix2, ... of lines where they differ from old, and
// erases those old had beyond them.
void WriteLines(IniDocument& document, const std::string& section, std::string_view prefix,
                const std::vector<std::string>& old, const std::vector<std::string>& lines) {
    const auto key = [&](std::size_t index) {
        return std::string(prefix) + std::to_string(index + 1);
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines are compared by position. With old {a, b, c} and lines {a, x}, key 2 is written
        // here and key 3 is erased by the loop below.
        if (i >= old.size() || old[i] != lines[i]) {
            document.WriteString(section, key(i), lines[i]);
        }
    }
    for (std::size_t i = lines.size(); i < old.size(); ++i) {
        document.EraseKey(section, key(i));
    }
}

void WriteNewSide(IniDocument& document, const SectionSettings& section, bool source) {
    document.WriteString(section.Name, SeparatorKey(source), SeparatorValue(source));
    for (const SectionKey& key : source ? SourceKeys() : TargetKeys()) {
        // A key that is not optional is written even when its value is empty; an optional one is
        // left out, just as WriteChangedSide erases it once it becomes empty.
        if (const std::string value = key.Text(section); !key.Optional || !value.empty()) {
            document.WriteString(section.Name, key.Name, value);
        }
    }
    // With an empty old list every line counts as new, so all are written and none erased.
    WriteLines(document, section.Name, SqlPrefix(source), {},
               (source ? section.Source : section.Target).Sql);
    if (!source) {
        WriteLines(document, section.Name, kWatermarkPrefix, {}, section.WatermarkSql);
    }
}

// The changes of one side, written into the section under the name it has in the file now.
void WriteChangedSide(IniDocument& document, const SectionSettings& before,
                      const SectionSettings& after, bool source) {
    // The writes go to before.Name because the renames come later in WriteChanges; until then the
    // document does not know the section by its new name.
    for (const SectionKey& key : source ? SourceKeys() : TargetKeys()) {
        if (const std::string value = key.Text(after); value != key.Text(before)) {
            if (key.Optional && value.empty()) {
                document.EraseKey(before.Name, key.Name);
            } else {
                document.WriteString(before.Name, key.Name, value);
            }
        }
    }
    WriteLines(document, before.Name, SqlPrefix(source),
               (source ? before.Source : before.Target).Sql,
               (source ? after.Source : after.Target).Sql);
    if (!source) {
        WriteLines(document, before.Name, kWatermarkPrefix, before.WatermarkSql,
                   after.WatermarkSql);
    }
}

}  // namespace

void WriteNewSection(IniDocument& document, const SectionSettings& section) {
    WriteNewSide(document, section, true);
    WriteNewSide(document, section, false);
}

bool SameSections(const std::vector<SectionSettings>& saved,
                  const std::vector<EditedSection>& edited) {
    if (saved.size() != edited.size()) {
        return false;
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        // An empty Saved never equals i, so a new section counts as a change, and so does one
        // moved to another position.
        if (edited[i].Saved != i || !(edited[i].Settings == saved[i])) {
            return false;
        }
    }
    return true;
}

namespace {

// Sections of the same name (letter case aside) are told apart by their place: each gets a name
// of its own for the save, which the renames below turn into the name it is to have.
std::vector<SectionSettings> WithUniqueNames(IniDocument& document,
                                             std::vector<SectionSettings> saved) {
    std::unordered_map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        byName[FoldCase(saved[i].Name)].push_back(i);
    }
    for (const auto& [name, sections] : byName) {
        if (sections.size() < 2) {
            continue;
        }
        // The last first, so that the places of the others stay as they were.
        for (std::size_t n = sections.size(); n-- > 0;) {
            SectionSettings& section = saved[sections[n]];
            const std::string unique = "\x01 section " + std::to_string(sections[n]);
            document.RenameSection(section.Name, unique, n);
            section.Name = unique;
        }
    }
    return saved;
}

}  // namespace

void WriteChanges(IniDocument& document, const std::vector<SectionSettings>& savedSections,
                  const std::vector<EditedSection>& edited) {
    // This copy carries the temporary names. Everything below must use it rather than
    // savedSections, whose names may no longer be in the document.
    const std::vector<SectionSettings> saved = WithUniqueNames(document, savedSections);
    std::vector<bool> kept(saved.size(), false);
    for (const EditedSection& section : edited) {
        if (section.Saved) {
            kept[*section.Saved] = true;
        }
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (!kept[i]) {
            document.EraseSection(saved[i].Name);
        }
    }
    for (const EditedSection& section : edited) {
        if (section.Saved) {
            WriteChangedSide(document, saved[*section.Saved], section.Settings, true);
            WriteChangedSide(document, saved[*section.Saved], section.Settings, false);
        }
    }
    // Renamed in two steps, so that two sections may swap their names.
    std::vector<std::pair<std::string, std::string>> renames;
    for (const EditedSection& section : edited) {
        // A new section is compared with its own name and so passed over. One that was given a
        // temporary name differs here even if its name was not edited, and so gets its real name
        // back.
        const std::string& old = section.Saved ? saved[*section.Saved].Name : section.Settings.Name;
        if (old != section.Settings.Name) {
            const std::string step = "\x01 renamed " + std::to_string(renames.size());
            document.RenameSection(old, step);
            renames.emplace_back(step, section.Settings.Name);
        }
    }
    // To swap A and B, A becomes step 0 and B step 1; then step 0 becomes B and step 1 becomes A,
    // so the two never share a name.
    for (const auto& [step, name] : renames) {
        document.RenameSection(step, name);
    }
    std::vector<std::string> order;
    for (const EditedSection& section : edited) {
        if (!section.Saved) {
            // Added after the erasures and renames, so that a new section may take a name one of
            // them has freed.
            WriteNewSection(document, section.Settings);
        }
        order.push_back(section.Settings.Name);
    }
    if (document.ReadSections() != order) {
        document.OrderSections(order);
    }
}

void SaveChanges(IniFile& ini, const std::vector<SectionSettings>& saved,
                 const std::vector<EditedSection>& edited) {
    if (SameSections(saved, edited)) {
        return;
    }
    ini.Update([&](IniDocument& document) { WriteChanges(document, saved, edited); });
}

}  // namespace quorvane::config
