// The first rows of a section's source, as the editor's Preview shows them: a grid with one
// column per source field, its header naming the field and the kind of its values.
#pragma once

#include <QDialog>

#include "engine/SourcePreview.h"

namespace quorvane {

class PreviewDialog final : public QDialog {
  public:
    PreviewDialog(const QString& section, const SourcePreview& preview, QWidget* parent);
};

}  // namespace quorvane
