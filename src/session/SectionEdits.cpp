/*
 * Holds the sections twice, as saved and as edited, and ties the two lists together by ids drawn
 * from one counter. Reset fills the saved list and Discard copies it over the edited one; edits
 * then touch the edited list alone until MarkSaved copies it back. ForWriting gives each edited
 * entry the index of the saved section with the same id, so a renamed section is not taken for a
 * new one. Rename, Move, Delete and Update need a position below Size().
 */
#include "session/SectionEdits.h"

#include <algorithm>
#include <unordered_set>

#include "config/IniText.h"

namespace quorvane {

void SectionEdits::Reset(std::vector<SectionSettings> sections) {
    saved_ = std::move(sections);
    savedIds_.clear();
    for (std::size_t i = 0; i < saved_.size(); ++i) {
        // The counter runs on across resets, so an id from before a reload finds nothing
        // afterwards.
        savedIds_.push_back(next_++);
    }
    Discard();
}

std::optional<std::size_t> SectionEdits::Find(const std::string& name) const {
    for (std::size_t i = 0; i < edited_.size(); ++i) {
        if (edited_[i].Settings.Name == name) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> SectionEdits::Position(Id id) const {
    for (std::size_t i = 0; i < edited_.size(); ++i) {
        if (edited_[i].Key == id) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> SectionEdits::SavedIndex(std::size_t position) const {
    const auto found = std::find(savedIds_.begin(), savedIds_.end(), edited_[position].Key);
    if (found == savedIds_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - savedIds_.begin());
}

std::size_t SectionEdits::Insert(std::size_t position, SectionSettings settings) {
    // A position past the end appends: with 3 entries, 9 becomes 3.
    position = std::min(position, edited_.size());
    edited_.insert(edited_.begin() + static_cast<std::ptrdiff_t>(position),
                   Entry{next_++, std::move(settings)});
    return position;
}

void SectionEdits::Rename(std::size_t position, const std::string& name) {
    edited_[position].Settings.Name = name;
}

std::size_t SectionEdits::Move(std::size_t position, int step) {
    // At position 0 with step -1 this wraps to the largest size_t, but the test below returns
    // before it is used as an index.
    const std::size_t other = step < 0 ? position - 1 : position + 1;
    if ((step < 0 && position == 0) || other >= edited_.size()) {
        return position;
    }
    std::swap(edited_[position], edited_[other]);
    return other;
}

void SectionEdits::Delete(std::size_t position) {
    edited_.erase(edited_.begin() + static_cast<std::ptrdiff_t>(position));
}

void SectionEdits::Update(std::size_t position, const SectionSettings& settings) {
    SectionSettings& entry = edited_[position].Settings;
    // The new settings may carry another name, and the assignment overwrites it.
    const std::string name = entry.Name;
    entry = settings;
    entry.Name = name;
}

bool SectionEdits::HasChanges() const {
    return !config::SameSections(saved_, ForWriting());
}

void SectionEdits::Discard() {
    edited_.clear();
    for (std::size_t i = 0; i < saved_.size(); ++i) {
        edited_.push_back({savedIds_[i], saved_[i]});
    }
}

std::vector<config::EditedSection> SectionEdits::ForWriting() const {
    std::vector<config::EditedSection> sections;
    for (std::size_t i = 0; i < edited_.size(); ++i) {
        sections.push_back({edited_[i].Settings, SavedIndex(i)});
    }
    return sections;
}

void SectionEdits::MarkSaved() {
    std::unordered_set<std::string> names;
    saved_.clear();
    savedIds_.clear();
    for (Entry& entry : edited_) {
        // insert gives false for a folded name met earlier, so the first holder of a name stays
        // unmarked.
        entry.Settings.DuplicateName = !names.insert(config::FoldCase(entry.Settings.Name)).second;
        saved_.push_back(entry.Settings);
        savedIds_.push_back(entry.Key);
    }
}

}  // namespace quorvane
