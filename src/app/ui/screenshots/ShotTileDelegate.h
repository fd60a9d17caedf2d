#pragma once

#include "app/ui/components/ThumbnailDelegate.h"

#include <QSize>
#include <QString>
#include <map>
#include <optional>

namespace lumo {

// A screenshot tile of a comparison strip: the kit's thumbnail at one height, as wide as its image
// (the device's screenshot shape until the image is in), the first three numbered in their
// top-leading corner as search results show them, every later one faded.
class ShotTileDelegate : public ThumbnailDelegate {
    Q_OBJECT
public:
    static constexpr int sourceRole = Qt::UserRole + 1;
    static constexpr int modifiedRole = Qt::UserRole + 2;
    static constexpr int badgeRole = Qt::UserRole + 3; // 1 to 3, or none
    static constexpr int dimmedRole = Qt::UserRole + 4;

    ShotTileDelegate(ImageLoader& loader, QAbstractItemView* view);

    // Images `height` high; `placeholderAspect` (width over height) shapes a tile until its image is in.
    void setTileHeight(int height, double placeholderAspect);
    // A tile of the placeholder shape, with its margin.
    QSize cell() const;
    void forgetWidths() { aspects_.clear(); }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    QSize requestSize(const QSize& box) const override;

private:
    // The image's width over its height once it is in the loader's cache.
    std::optional<double> loadedAspect(const QModelIndex& index) const;
    double aspect(const QModelIndex& index) const;

    ImageLoader& loader_;
    QAbstractItemView* view_;
    int height_ = 336;
    double placeholderAspect_ = 0.46;
    // Kept once known, so a tile keeps its width when the cache lets its image go.
    mutable std::map<QString, double> aspects_;
};

} // namespace lumo
