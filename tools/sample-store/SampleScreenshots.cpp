// The sample's screenshots, drawn: a coloured background, the headline and the app's screen in a
// device frame, as an agent's finished set looks; captures are the bare app screens.
#include "SampleScreenshots.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace lumo::sample {

namespace {

// An image size and the proportions of the device frame drawn on it. The fractions have different
// bases, so a change to one can push the frame off the image: the frame's top plus its height must
// stay within the image. For the phone the frame is 1206 * 0.74 = 892 wide and 892 * 2.08 = 1856
// high, starts at 2622 * 0.25 = 656, and so ends near 2512 of 2622.
struct SampleDeviceShape {
    const char* id;
    int width;
    int height;
    double frameWidth;   // of the image's width
    double frameAspect;  // the frame's height over its width
    double frameTop;     // of the image's height
    double cornerRadius; // of the frame's width
    bool tablet;         // a slim even bezel and a front camera dot instead of a phone's island
};

// The order and the widths both matter: sampleScreenshots takes the first entry for the captures,
// and writeSampleScreenshots finds a shot's shape again by its width alone, so no two entries may
// share one.
constexpr std::array<SampleDeviceShape, 2> sampleDeviceShapes{{
    {"iphone", 1206, 2622, 0.74, 2.08, 0.25, 0.11, false},
    {"ipad", 2064, 2752, 0.72, 1.36, 0.22, 0.045, true},
}};

// The scene must not be negative, since the remainder would be negative too and index outside the
// list. The colours carry no alpha, which fromRgb ignores, so they come out opaque.
QColor sampleBackdrop(int scene) {
    constexpr std::array<QRgb, sampleSceneCount> colors{0x1E5B4A, 0x6B3E26, 0x2F3E56};
    return QColor::fromRgb(colors[static_cast<std::size_t>(scene % sampleSceneCount)]);
}

// Pads to two digits, so 1 gives "01.png" and the files sort in scene order.
QString sampleFileName(int number) {
    return QStringLiteral("%1.png").arg(number, 2, 10, QLatin1Char('0'));
}

// Sizes are in pixels, not points, so that text keeps its proportion to the image whatever the
// screen's resolution. The fraction is cut off, and the floor of 1 is there because Qt rejects a
// pixel size of zero.
QFont sampleFont(double pixels, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(std::max(1, static_cast<int>(pixels)));
    font.setWeight(weight);
    return font;
}

// A running chess clock: the two players' times, the one to move lit.
void sampleDrawClock(QPainter& painter, const QRectF& screen) {
    const double half = screen.height() / 2;
    // Each half gives up 3% of the height, which leaves a dark band of 6% between them. On a 2622
    // high capture that is about 157 pixels.
    const QRectF top(screen.left(), screen.top(), screen.width(), half - screen.height() * 0.03);
    const QRectF bottom(screen.left(), screen.top() + half + screen.height() * 0.03, screen.width(),
                        half - screen.height() * 0.03);
    painter.fillRect(top, QColor(0x3A, 0x3F, 0x47));
    painter.fillRect(bottom, QColor(0xF2, 0xB1, 0x34));
    painter.fillRect(QRectF(screen.left(), top.bottom(), screen.width(), bottom.top() - top.bottom()),
                     QColor(0x17, 0x19, 0x1D));
    const QFont digits = sampleFont(screen.width() * 0.24, QFont::Bold);
    painter.setFont(digits);
    painter.setPen(QColor(0xC9, 0xCE, 0xD6));
    painter.drawText(top, Qt::AlignCenter, QStringLiteral("4:37"));
    painter.setPen(QColor(0x1B, 0x1B, 0x1B));
    painter.drawText(bottom, Qt::AlignCenter, QStringLiteral("5:00"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xFF, 0xFF, 0xB0));
    // The radius is 1.8% of the height, below the band's half of 3%, so the dots stay inside it.
    // Centres four radii apart leave two radii of space between neighbours.
    const double dot = screen.height() * 0.018;
    for (int i = -1; i <= 1; ++i)
        painter.drawEllipse(QPointF(screen.center().x() + i * dot * 4, screen.center().y()), dot, dot);
}

// A game in progress: the board between the two clocks.
void sampleDrawBoard(QPainter& painter, const QRectF& screen) {
    painter.fillRect(screen, QColor(0x24, 0x27, 0x2D));
    // The shorter side sets the board, so it fits a phone and a tablet. A 1206 by 2622 capture
    // gets a board of 1085, with bands of about 768 above and below for the clocks.
    const double side = std::min(screen.width(), screen.height()) * 0.9;
    const QRectF board(screen.center().x() - side / 2, screen.center().y() - side / 2, side, side);
    const double square = side / 8;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            painter.fillRect(
                QRectF(board.left() + column * square, board.top() + row * square, square, square),
                (row + column) % 2 == 0 ? QColor(0xEE, 0xD9, 0xB6) : QColor(0xA9, 0x7A, 0x53));
    painter.setPen(Qt::NoPen);
    // Each pair is row, then column, counted from the top left, so the second number gives x
    // below.
    const std::array<std::pair<int, int>, 12> pieces{
        {{0, 0}, {0, 4}, {1, 2}, {1, 5}, {2, 3}, {3, 4}, {4, 2}, {5, 5}, {6, 1}, {6, 6}, {7, 3}, {7, 6}}};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        painter.setBrush(i % 2 == 0 ? QColor(0xFA, 0xFA, 0xFA) : QColor(0x20, 0x20, 0x20));
        // The half moves the point from the square's corner to its middle: {0, 4} lies 4.5 squares
        // across and 0.5 down.
        const QPointF centre(board.left() + (pieces[i].second + 0.5) * square,
                             board.top() + (pieces[i].first + 0.5) * square);
        painter.drawEllipse(centre, square * 0.32, square * 0.32);
    }
    painter.setFont(sampleFont(screen.width() * 0.09, QFont::DemiBold));
    painter.setPen(QColor(0xE8, 0xEA, 0xED));
    const double band = (screen.height() - side) / 2;
    painter.drawText(QRectF(screen.left(), screen.top(), screen.width(), band), Qt::AlignCenter,
                     QStringLiteral("2:58"));
    painter.drawText(QRectF(screen.left(), board.bottom(), screen.width(), band), Qt::AlignCenter,
                     QStringLiteral("3:12"));
}

// The theme picker: a grid of colour swatches, one chosen.
void sampleDrawThemes(QPainter& painter, const QRectF& screen, const std::string& title) {
    painter.fillRect(screen, QColor(0xF4, 0xF5, 0xF7));
    painter.setFont(sampleFont(screen.width() * 0.07, QFont::Bold));
    painter.setPen(QColor(0x1C, 0x1E, 0x22));
    const double margin = screen.width() * 0.08;
    painter.drawText(QRectF(screen.left() + margin, screen.top() + screen.height() * 0.06, screen.width(),
                            screen.height() * 0.08),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(title));
    constexpr std::array<QRgb, 6> swatches{0x1E5B4A, 0x6B3E26, 0x2F3E56, 0x8E3B46, 0xD9A441, 0x4B6F8F};
    const double gap = margin / 2;
    const double width = (screen.width() - 2 * margin - gap) / 2;
    // Three rows and two gaps share 78% of the height. As the grid starts at 17%, it ends at 95%
    // and leaves a strip free below.
    const double height = (screen.height() * 0.78 - 2 * gap) / 3;
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        // The remainder gives the column and the whole-number division the row, so it must happen
        // before the cast: index 3 is column 1, row 1.
        const QRectF swatch(screen.left() + margin + static_cast<double>(i % 2) * (width + gap),
                            screen.top() + screen.height() * 0.17 +
                                static_cast<double>(i / 2) * (height + gap),
                            width, height);
        painter.setBrush(QColor::fromRgb(swatches[i]));
        painter.drawRoundedRect(swatch, width * 0.08, width * 0.08);
        if (i == 1) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(0x0A, 0x84, 0xFF), width * 0.04));
            // The ring sits a third of the gap outside the swatch, so its stroke doesn't reach the
            // neighbouring swatch.
            painter.drawRoundedRect(swatch.adjusted(-gap / 3, -gap / 3, gap / 3, gap / 3), width * 0.1,
                                    width * 0.1);
            // Without this the swatches after the chosen one would get a blue outline too. The
            // brush needs no reset, as each round sets it.
            painter.setPen(Qt::NoPen);
        }
    }
}

void sampleDrawScene(QPainter& painter, const QRectF& screen, const SampleScreenshot& shot) {
    // The remainder keeps later scene numbers in the cycle. A further scene needs a case here, or
    // it falls to the theme picker, and also a backdrop and headlines of its own.
    switch (shot.scene % sampleSceneCount) {
    case 0:
        sampleDrawClock(painter, screen);
        break;
    case 1:
        sampleDrawBoard(painter, screen);
        break;
    default:
        sampleDrawThemes(painter, screen, shot.themesTitle);
        break;
    }
}

// The headline and the line under it over a coloured backdrop, the app's screen in a device frame
// rising from the bottom.
void sampleDrawFinished(QPainter& painter, const SampleScreenshot& shot, const SampleDeviceShape& shape) {
    const QColor backdrop = sampleBackdrop(shot.scene);
    QLinearGradient gradient(0, 0, 0, shot.height);
    gradient.setColorAt(0, backdrop.lighter(115));
    gradient.setColorAt(1, backdrop.darker(120));
    painter.fillRect(QRect(0, 0, shot.width, shot.height), gradient);
    const double margin = shot.width * 0.08;
    // The text starts 4% down and its band is 7% less than the frame's top, which leaves 3% of the
    // height clear above the frame. For the phone the band is 2622 * 0.18 = 472, split into 321
    // for the headline and 151 for the line under it.
    const double words = shot.height * (shape.frameTop - 0.07); // the band above the frame
    const QRectF headline(margin, shot.height * 0.04, shot.width - 2 * margin, words * 0.68);
    const QRectF subheadline(margin, headline.bottom(), shot.width - 2 * margin, words * 0.32);
    painter.setPen(Qt::white);
    painter.setFont(sampleFont(shot.width * (shape.tablet ? 0.06 : 0.092), QFont::Bold));
    painter.drawText(headline, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap,
                     QString::fromStdString(shot.headline));
    painter.setPen(QColor(0xFF, 0xFF, 0xFF, 0xE0));
    painter.setFont(sampleFont(shot.width * (shape.tablet ? 0.032 : 0.05), QFont::DemiBold));
    painter.drawText(subheadline, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QString::fromStdString(shot.subheadline));

    const double frameWidth = shot.width * shape.frameWidth;
    const QRectF frame((shot.width - frameWidth) / 2, shot.height * shape.frameTop, frameWidth,
                       frameWidth * shape.frameAspect);
    const double radius = frameWidth * shape.cornerRadius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x0E, 0x0F, 0x12));
    painter.drawRoundedRect(frame, radius, radius);
    const double bezel = frameWidth * (shape.tablet ? 0.028 : 0.035);
    const QRectF screen = frame.adjusted(bezel, bezel, -bezel, -bezel);
    QPainterPath clip;
    // Taking the bezel off the radius keeps the inner corners concentric with the outer ones. The
    // radius must stay larger than the bezel: about 98 against 31 on the phone, 67 against 42 on
    // the tablet.
    clip.addRoundedRect(screen, radius - bezel, radius - bezel);
    painter.save();
    painter.setClipPath(clip);
    sampleDrawScene(painter, screen, shot);
    // Drops the clip, which would otherwise hide the tablet's camera in the bezel, and brings back
    // the state without a pen, since a scene can leave one set that would outline the camera.
    painter.restore();
    if (shape.tablet) { // the front camera in the top bezel
        painter.setBrush(QColor(0x2A, 0x2D, 0x33));
        const double camera = bezel * 0.35;
        painter.drawEllipse(QPointF(frame.center().x(), frame.top() + bezel / 2), camera, camera);
    } else { // a phone's camera island
        painter.setBrush(QColor(0x0E, 0x0F, 0x12));
        // The island lies over the screen, not in the bezel, so it has to be drawn after the
        // scene.
        const QRectF island(frame.center().x() - frameWidth * 0.15, screen.top() + bezel * 0.8,
                            frameWidth * 0.3, frameWidth * 0.085);
        painter.drawRoundedRect(island, island.height() / 2, island.height() / 2);
    }
}

QImage sampleDraw(const SampleScreenshot& shot, const SampleDeviceShape& shape) {
    // A new QImage has undefined pixels, so whatever is drawn below must cover the whole area.
    // Each scene and the gradient do.
    QImage image(shot.width, shot.height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // An empty headline is what marks a capture: the scene then fills the image, without frame or
    // backdrop.
    if (shot.headline.empty())
        sampleDrawScene(painter, QRectF(0, 0, shot.width, shot.height), shot);
    else
        sampleDrawFinished(painter, shot, shape);
    return image;
}

} // namespace

// The first entry must stay en-US, because the captures take their theme title from it. The last
// flag says whether sampleScreenshots makes pictures for the locale; ja has words only.
const std::array<SampleLocaleWords, 4>& sampleWords() {
    static const std::array<SampleLocaleWords, 4> words{{
        {"en-US",
         {"Every time control", "Tap, play, win", "Club night themes"},
         "Blitz, rapid and classical",
         "Themes",
         true},
        {"de-DE",
         {"Jede Bedenkzeit", "Tippen, spielen, gewinnen", "Themen für den Clubabend"},
         "Blitz, Schnellschach und klassisch",
         "Themen",
         true},
        {"fr-FR",
         {"Toutes les cadences", "Touchez, jouez, gagnez", "Thèmes pour le club"},
         "Blitz, rapide et classique",
         "Thèmes",
         true},
        {"ja",
         {"あらゆる持ち時間に", "タップして対局", "クラブの夜のテーマ"},
         "ブリッツ、早指し、長考戦",
         "テーマ",
         false},
    }};
    return words;
}

// Lists the files without drawing them. With three scenes, the three pictured locales and two
// devices give 18 finished images, such as de-DE/ipad/02.png, and the captures add 3.
std::vector<SampleScreenshot> sampleScreenshots() {
    std::vector<SampleScreenshot> shots;
    for (const SampleLocaleWords& locale : sampleWords()) {
        if (!locale.pictured) continue;
        for (const SampleDeviceShape& shape : sampleDeviceShapes)
            for (int scene = 0; scene < sampleSceneCount; ++scene)
                shots.push_back({std::filesystem::path(locale.locale) / shape.id /
                                     sampleFileName(scene + 1).toStdString(),
                                 shape.width, shape.height, locale.headlines[static_cast<std::size_t>(scene)],
                                 locale.subheadline, scene, locale.themesTitle});
    }
    const SampleDeviceShape& phone = sampleDeviceShapes.front();
    // The captures leave both texts empty, which makes sampleDraw paint the bare screen.
    for (int scene = 0; scene < sampleSceneCount; ++scene)
        shots.push_back({std::filesystem::path("captures") / "en-US" / phone.id /
                             QStringLiteral("capture-%1.png").arg(scene + 1).toStdString(),
                         phone.width,
                         phone.height,
                         {},
                         {},
                         scene,
                         sampleWords().front().themesTitle});
    return shots;
}

// Draws each listed shot and writes it under the folder, overwriting nothing twice, as the paths
// differ. A failure doesn't stop the other shots; it is thrown once all threads are done.
void writeSampleScreenshots(const std::filesystem::path& folder) {
    const std::vector<SampleScreenshot> shots = sampleScreenshots();
    // Drawing and compressing phone-sized images is the slow part of the store: a few threads share it.
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::string failure;
    const auto work = [&] {
        // The atomic increment hands each index to one thread, so no shot is drawn twice. A thread
        // ends when its number reaches the size of the list.
        for (std::size_t at = next++; at < shots.size(); at = next++) {
            const SampleScreenshot& shot = shots[at];
            const auto shape =
                std::find_if(sampleDeviceShapes.begin(), sampleDeviceShapes.end(),
                             [&](const SampleDeviceShape& one) { return one.width == shot.width; });
            const std::filesystem::path file = folder / shot.file;
            // With an error code the call doesn't throw on failure; an exception leaving a worker
            // thread would end the program. Threads may ask for the same folder at once, and one
            // that exists already is no error.
            std::error_code made;
            std::filesystem::create_directories(file.parent_path(), made);
            QImageWriter writer(QString::fromStdString(file.string()), "png");
            writer.setQuality(80); // zlib level 1: flat colours shrink well anyway, and it is quick
            if (made || !writer.write(sampleDraw(shot, *shape))) {
                const std::lock_guard lock(failureLock);
                // A later failure replaces an earlier one, so the exception names just one file.
                failure = "couldn't write " + file.string() + ": " +
                          (made ? made.message() : writer.errorString().toStdString());
            }
        }
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0 when the count is unknown, and the clamp then still starts
    // one thread; 16 cores get four.
    for (unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u); count > 0; --count)
        threads.emplace_back(work);
    // The workers use this function's locals by reference, so all must be joined before it returns
    // or throws. After that, failure can be read without the lock.
    for (std::thread& thread : threads)
        thread.join();
    if (!failure.empty()) throw std::runtime_error(failure);
}

} // namespace lumo::sample
