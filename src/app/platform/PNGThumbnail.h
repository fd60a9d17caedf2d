#pragma once

#include <QImage>
#include <QSize>
#include <optional>

class QIODevice;

namespace lumo {

// Decodes a PNG straight to a thumbnail, several times faster than Qt's decode-then-scale: the image
// data is inflated whole (`WholeInflate`), and each row is unfiltered and averaged into the smaller
// image while it is in the cache, so no full-size decoded image is ever made. None when the data
// isn't a PNG this can shrink (not a PNG, interlaced, packed pixels, a colour key, or not larger
// than `shown`); the caller then decodes it the ordinary way. A null image when it is damaged.
std::optional<QImage> decodePNGThumbnail(QIODevice& device, const QSize& shown);

} // namespace lumo
