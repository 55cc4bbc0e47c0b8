// An image list: the numbered pictures a window's rows show, kept as a named component of the
// window (so that it has a place among the components a language file may address).
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QStringList>

namespace quorvane {

class ImageList : public QObject {
    Q_OBJECT

  public:
    ImageList(const QStringList& files, QObject* parent);

    // The picture at that index, or a null icon when there is none.
    QIcon Image(int index) const;
    int Count() const { return static_cast<int>(images_.size()); }

  private:
    QList<QIcon> images_;
};

}  // namespace quorvane
