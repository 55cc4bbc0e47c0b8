// The rows of a batch's progress as a view of the batch: each row's caption and state image,
// made from fixed texts that stay byte for byte whatever the language file, because scripts
// read them on the terminal. The progress window shows them; on a terminal they are printed.
#pragma once

#include <string>
#include <vector>

#include "batch/BatchView.h"

namespace quorvane {

// The state image of a row, an index into the window's image list.
enum class StateImage : int {
    Failed = 0,   // red lamp
    Running = 1,  // bright green lamp
    Idle = 2,     // dark green lamp: waiting to start, or ended without a recorded error
};

class ProgressRows : public BatchView {
  public:
    void RowsListed(const std::vector<ListedRow>& rows) override;
    void SectionStarted(int row) override;
    void RowCount(int row, long long rows, bool failed) override;
    void StateChanged(int row, RunState state) override;

  protected:
    // A row's caption or image changed; a row is first shown with the index after the last.
    virtual void ShowRow(int row, const std::string& caption, StateImage image) = 0;

  private:
    void ShowState(int row, const std::string& suffix, StateImage image);

    std::vector<std::string> names_;
};

// The rows printed on standard output, a line per change, each over the terminal's status line.
class CaptionEcho final : public ProgressRows {
  protected:
    void ShowRow(int row, const std::string& caption, StateImage image) override;
};

}  // namespace quorvane
