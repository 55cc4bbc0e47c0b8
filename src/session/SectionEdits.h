// The sections as the editor has them: the saved list (what the INI file holds, as last loaded
// or saved) and the edited list, which the editor's commands change (insert, rename, move,
// delete, and the fields of a section). Nothing reaches the file or a run until a save writes
// the difference; Discard gives the saved list back. Each entry keeps an id from its load or
// insert on, so that a section stays itself across renames and moves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/SectionSettings.h"
#include "config/SectionWriter.h"

namespace quorvane {

class SectionEdits {
  public:
    using Id = std::uint64_t;

    // Both lists become these sections, with new ids.
    void Reset(std::vector<SectionSettings> sections);

    const std::vector<SectionSettings>& Saved() const { return saved_; }
    Id SavedId(std::size_t index) const { return savedIds_[index]; }

    std::size_t Size() const { return edited_.size(); }
    const SectionSettings& At(std::size_t position) const { return edited_[position].Settings; }
    Id IdAt(std::size_t position) const { return edited_[position].Key; }
    // The first edited section of exactly that name.
    std::optional<std::size_t> Find(const std::string& name) const;
    std::optional<std::size_t> Position(Id id) const;
    // The saved section the entry stands for; none for a section inserted since.
    std::optional<std::size_t> SavedIndex(std::size_t position) const;

    // The position of the new section (at most Size()).
    std::size_t Insert(std::size_t position, SectionSettings settings);
    void Rename(std::size_t position, const std::string& name);
    // Moves the section one place up (step -1) or down (+1) when there is room; its position
    // afterwards.
    std::size_t Move(std::size_t position, int step);
    void Delete(std::size_t position);
    // The section's settings become these; its name stays.
    void Update(std::size_t position, const SectionSettings& settings);

    bool HasChanges() const;
    void Discard();

    // The edited list as the section writer takes it.
    std::vector<config::EditedSection> ForWriting() const;
    // After a save: the saved list becomes the edited one.
    void MarkSaved();

  private:
    struct Entry {
        Id Key = 0;
        SectionSettings Settings;
    };

    std::vector<SectionSettings> saved_;
    std::vector<Id> savedIds_;
    std::vector<Entry> edited_;
    Id next_ = 1;
};

}  // namespace quorvane
