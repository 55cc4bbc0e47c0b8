/*
 * Turns batch events into captions: RowsListed stores the section names, and each later event
 * passes a stored name plus a fixed suffix to ShowRow, which the derived class implements.
 * RowsListed has to come first, because ShowState finds the name by row index.
 */
#include "batch/ProgressRows.h"

#include <cstdio>

namespace quorvane {

void ProgressRows::RowsListed(const std::vector<ListedRow>& rows) {
    names_.clear();
    for (const ListedRow& row : rows) {
        names_.push_back(row.Name);
        ShowRow(static_cast<int>(names_.size()) - 1, row.Caption, StateImage::Idle);
    }
}

void ProgressRows::SectionStarted(int row) {
    ShowState(row, ":  Конвертация началась ...", StateImage::Running);
}

void ProgressRows::RowCount(int row, long long rows, bool failed) {
    ShowState(
        row,
        (failed ? ":  Error !!! Обработано  " : ":  Ok!!! Обработано  ") + std::to_string(rows),
        failed ? StateImage::Failed : StateImage::Idle);
}

void ProgressRows::StateChanged(int row, RunState state) {
    // Every state other than TransferEnded is shown as an error, so a newly added RunState would
    // be too.
    if (state == RunState::TransferEnded) {
        ShowState(row, ":  Stop", StateImage::Idle);
    } else {
        ShowState(row, ":  Error ...", StateImage::Failed);
    }
}

void ProgressRows::ShowState(int row, const std::string& suffix, StateImage image) {
    // A row outside the list, such as -1, is ignored.
    if (row >= 0 && static_cast<std::size_t>(row) < names_.size()) {
        ShowRow(row, names_[static_cast<std::size_t>(row)] + suffix, image);
    }
}

void CaptionEcho::ShowRow(int, const std::string& caption, StateImage) {
    std::fputs("\x1b[K", stdout);  // over the batch's status line, if one is shown
    std::fputs(caption.c_str(), stdout);
    std::fputc('\n', stdout);
    // Stdout into a pipe is usually block buffered, so without the flush a reader would get
    // captions late.
    std::fflush(stdout);
}

}  // namespace quorvane
