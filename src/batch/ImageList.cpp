#include "batch/ImageList.h"

namespace quorvane {

ImageList::ImageList(const QStringList& files, QObject* parent) : QObject(parent) {
    for (const QString& file : files) {
        images_.append(QIcon(file));
    }
}

QIcon ImageList::Image(int index) const {
    return index >= 0 && index < images_.size() ? images_[index] : QIcon();
}

}  // namespace quorvane
