#pragma once

#include "app/ui/components/Surfaces.h"
#include "screenshots/ScreenshotCopy.h"

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace lumo {

class AdaptiveGrid;
class ExpandBox;
class Pill;
class ScreenshotsScreenModel;
class ThemedLabel;
class WordsChip;

// The agreed words of every screenshot: the main language's in full, every other language as a
// chip with its state, one of them open at a time. Agents approve the words; the owner reads.
class WordsCard : public Card {
    Q_OBJECT
public:
    explicit WordsCard(ScreenshotsScreenModel& screen, QWidget* parent = nullptr);

    void refresh();
    const std::optional<std::string>& openLocale() const { return open_; }
    void toggleLocale(const std::string& locale);

private:
    // The chips and the open language's block.
    void refreshOthers();
    void showChips(const std::vector<const ScreenshotCopy::Status*>& others);
    void showOpenBlock(const ScreenshotCopy::Status* open);
    void fillOpenBlock(const ScreenshotCopy::Status& open);

    ScreenshotsScreenModel& screen_;
    std::optional<std::string> open_;
    ThemedLabel* counter_;
    ThemedLabel* mainName_;
    Pill* mainPill_;
    ThemedLabel* mainDetail_;
    QWidget* mainRow_;
    AdaptiveGrid* mainGrid_;
    QWidget* others_;
    QWidget* chipRow_;
    std::vector<WordsChip*> chips_;
    std::vector<std::string> chipLocales_; // the languages the chips stand for, in order
    QWidget* openBlock_;
    ExpandBox* openBox_;
};

} // namespace lumo
