// Lines of text under a title, read-only, with a Close button: how the editor shows what the
// check of a section found.
#pragma once

#include <QDialog>
#include <QStringList>

namespace quorvane {

class LinesDialog final : public QDialog {
  public:
    LinesDialog(const QString& objectName, const QString& title, const QStringList& lines,
                QWidget* parent);
};

}  // namespace quorvane
