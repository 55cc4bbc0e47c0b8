// What the section list asks of the section editor's window, so that the configuration code
// needs no window toolkit. The editor sets EditorViewInstance when its window exists; while it
// is null (batch mode, tests) there is nothing to do.
#pragma once

#include <string>

namespace quorvane::config {

class EditorView {
  public:
    virtual ~EditorView() = default;
    // Empties the path fields edPathInt and edPathExt.
    virtual void ClearPathFields() = 0;
    // Shows the section box CBSection and hides the name field edSection.
    virtual void ShowSectionBox() = 0;
    // Sets panel 0 of the status bar.
    virtual void SetStatusText(const std::string& text) = 0;
};

extern EditorView* EditorViewInstance;

}  // namespace quorvane::config
