// Competitors' App Store screenshots are their own designs, not one design in other colours.
#include "SampleStore.h"
#include "StoreImages.h"

#include <QImage>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lumo::sample {
namespace {

// Which pixels differ from the image's corner, the background: a design's shape in any colour.
std::vector<bool> shape(const std::string& png) {
    const QImage image = QImage::fromData(QByteArray::fromStdString(png), "PNG");
    std::vector<bool> drawn;
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn.push_back(image.pixel(x, y) != background);
    return drawn;
}

TEST(StoreImages, EachCompetitorsScreenshotsHaveADesignOfTheirOwn) {
    const std::vector<Rival> rivals = competitors();
    std::vector<std::vector<bool>> shapes;
    for (std::size_t index = 0; index < rivals.size(); ++index)
        shapes.push_back(shape(StoreImages::screenshot(rivals[index].name, index, 0)));
    for (std::size_t a = 0; a < shapes.size(); ++a)
        for (std::size_t b = a + 1; b < shapes.size(); ++b) {
            std::size_t differing = 0;
            for (std::size_t pixel = 0; pixel < shapes[a].size(); ++pixel)
                differing += shapes[a][pixel] != shapes[b][pixel];
            EXPECT_GT(differing * 100, shapes[a].size()) << rivals[a].name << " and " << rivals[b].name;
        }
}

// A screenshot shows a game in play: no two competitors show the same clocks on any of their screens.
TEST(StoreImages, EachCompetitorsClocksShowAGameOfItsOwn) {
    const std::size_t rivals = competitors().size();
    ASSERT_GT(rivals, 4u);
    for (int screen = 0; screen < StoreImages::screens; ++screen)
        for (std::size_t a = 0; a < rivals; ++a)
            for (std::size_t b = a + 1; b < rivals; ++b)
                EXPECT_NE(StoreImages::clockTimes(a, screen), StoreImages::clockTimes(b, screen))
                    << "competitors " << a << " and " << b << " on screen " << screen;
}

} // namespace
} // namespace lumo::sample
