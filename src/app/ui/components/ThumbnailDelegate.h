#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace lumo {

class ImageLoader;

// Paints an image thumbnail per item from the image loader's cache: a subtle placeholder while the
// image is on its way (asked for then, never read here), "Can't read this image" for a file that
// doesn't decode. The item gives the image's path or address and, for a file, its modification time.
// The view repaints as images arrive.
class ThumbnailDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ThumbnailDelegate(ImageLoader& loader, int sourceRole, int modifiedRole, QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    // The size an item's image is decoded at, before the screen's pixel ratio: the box it is shown
    // in unless a delegate whose boxes follow the image asks by height alone.
    virtual QSize requestSize(const QSize& box) const { return box; }

private:
    ImageLoader& loader_;
    int sourceRole_;
    int modifiedRole_;
};

} // namespace lumo
