/*
 * Looks up an item's image in the loader's cache and paints what it finds: the picture, a failure
 * message, or a plain fill. A missing image is requested during the paint, and the loader's signal
 * later updates the viewport, which brings paint() back to find the result.
 */
#include "app/ui/components/ThumbnailDelegate.h"

#include "app/ui/components/ImageLoader.h"
#include "app/ui/components/Theme.h"

#include <QAbstractItemView>
#include <QPainter>

namespace lumo {

ThumbnailDelegate::ThumbnailDelegate(ImageLoader& loader, int sourceRole, int modifiedRole,
                                     QAbstractItemView* view)
    : QStyledItemDelegate(view), loader_(loader), sourceRole_(sourceRole), modifiedRole_(modifiedRole) {
    // One repaint per event-loop turn however many images arrive in it.
    connect(&loader, &ImageLoader::loaded, view->viewport(), qOverload<>(&QWidget::update));
}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QRect box = option.rect.adjusted(2, 2, -2, -2);
    // The request is in device pixels: a 100x80 box on a screen with ratio 2 asks for 200x160.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const ImageLoader::Request request{index.data(sourceRole_).toString(),
                                       (QSizeF(requestSize(box.size())) * ratio).toSize(),
                                       index.data(modifiedRole_).toLongLong()};
    const auto loaded = loader_.cached(request);
    painter->save();
    if (loaded && loaded->readable()) {
        QSizeF shown = QSizeF(loaded->image.size()) / ratio;
        // Fits the image into the box, enlarging it too: a 200x100 image at ratio 2 counts as
        // 100x50 and fills a 120x120 box as 120x60.
        shown = shown.scaled(QSizeF(box.size()), Qt::KeepAspectRatio);
        QRectF target(QPointF(), shown);
        target.moveCenter(QRectF(box).center());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, loaded->image);
    } else {
        painter->fillRect(box, Theme::color(ColorToken::subtleFill));
        // A result that can't be read is still a result, so it isn't requested again at every
        // repaint.
        if (loaded) {
            painter->setPen(Theme::color(ColorToken::faintText));
            painter->setFont(Theme::font(TextStyle::caption));
            painter->drawText(box, Qt::AlignCenter | Qt::TextWordWrap, tr("Can't read this image"));
        } else {
            loader_.request(request);
        }
    }
    painter->restore();
}

} // namespace lumo
