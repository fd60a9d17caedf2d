#pragma once

#include "screenshots/ScreenshotBrief.h"

#include <QScrollArea>
#include <string>
#include <vector>

class QGridLayout;

namespace lumo {

class Pill;
struct ScreenshotReport;

// The sets report's grid: a row per listing language with its subtitle and search words, then a
// pill per chosen device. Cells keep their full width: a grid wider than its card scrolls sideways
// inside it, so it never widens the page.
class SetsGrid : public QScrollArea {
    Q_OBJECT
public:
    explicit SetsGrid(QWidget* parent = nullptr);

    // Lays the rows out anew only when the languages or the devices changed; otherwise the pills
    // follow the check in place.
    void showSets(const ScreenshotBrief& brief, const ScreenshotReport* report);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    struct Shape {
        std::vector<ScreenshotBrief::Language> languages;
        std::vector<std::string> devices;
        bool operator==(const Shape&) const = default;
    };
    void layOut(const Shape& shape);

    QWidget* cells_;
    QGridLayout* grid_;
    Shape shape_;
    bool laidOut_ = false;
    std::vector<std::vector<Pill*>> pills_; // by language, then device
};

} // namespace lumo
