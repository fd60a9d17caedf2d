#pragma once

#include <QImage>
#include <QSize>
#include <optional>

class QIODevice;

namespace lumo {

// Decodes a PNG straight to a thumbnail: rows are read one at a time and averaged into the smaller
// image, so a phone-sized screenshot never exists at full size in memory and is never scaled after
// the fact. None when the data isn't a PNG this can shrink (not a PNG, interlaced, or not larger
// than `shown`); the caller then decodes it the ordinary way. A null image when the PNG is damaged.
std::optional<QImage> decodePNGThumbnail(QIODevice& device, const QSize& shown);

} // namespace lumo
