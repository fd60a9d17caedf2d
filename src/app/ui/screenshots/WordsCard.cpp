/*
 * Shows what the screenshots say: the main language in full, and the others as chips of which one
 * at a time can be opened. refresh() reads the words, brief and reviews from the screen model,
 * works out the languages' statuses, fills the main part and hands on to refreshOthers(). A chip
 * press changes open_ and runs only refreshOthers(), so the main part isn't rebuilt. The chips and
 * the open block follow open_, which keeps its value across refreshes. Both word grids are filled
 * by the same helper, and only the open block asks for back-translations.
 */
#include "app/ui/screenshots/WordsCard.h"

#include "app/model/PlaceNames.h"
#include "app/model/screenshots/ScreenshotWordsTexts.h"
#include "app/model/screenshots/ScreenshotsScreenModel.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/AdaptiveGrid.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/components/TileGrid.h"
#include "app/ui/screenshots/WordsChip.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace lumo {

namespace {

QString wordsText(const std::string& text) {
    return QString::fromStdString(text);
}

// A word card's frame: an outline only, so the card it sits in shows through.
class WordOutline : public QWidget {
public:
    // The outline is painted by hand, so a change of appearance has to ask for a repaint itself.
    explicit WordOutline(QWidget* parent) : QWidget(parent) {
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintOutline(painter, QRectF(rect()), 8);
    }
};

// One screenshot's words: its place, then the bold line and the small one under it.
QWidget* wordCard(const ScreenshotCopy::Item& item, int number, bool backTranslations, QWidget* parent) {
    auto* card = new WordOutline(parent);
    Accessibility::makeOneElement(*card); // a screenshot's place and words, heard together
    card->setMinimumHeight(54);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(3);
    column->addWidget(new ThemedLabel(wordsText(ScreenshotWordsTexts::placeLine(item, number)),
                                      ColorToken::faintText,
                                      Theme::font(TextStyle::caption2, QFont::DemiBold), card));
    // A back-translation swaps the lines' roles: it becomes the bold line and the headline goes
    // small beneath it. With headline "Schnell" and back-translation "Fast" the card reads Fast,
    // then Schnell, and the subheadline isn't shown. Without one, or when back-translations aren't
    // asked for, the headline is bold and the subheadline, if present, is small.
    const bool back = backTranslations && item.backTranslation;
    const std::string bold = back ? *item.backTranslation : ScreenshotWordsTexts::oneLine(item.headline);
    const std::optional<std::string> small =
        back ? std::optional(ScreenshotWordsTexts::oneLine(item.headline)) : item.subheadline;
    auto* first = new ThemedLabel(wordsText(bold), ColorToken::text,
                                  Theme::font(TextStyle::callout, QFont::DemiBold), card);
    first->setWordWrap(true);
    column->addWidget(first);
    if (small) {
        auto* second = new ThemedLabel(wordsText(*small), ColorToken::secondaryText,
                                       Theme::font(TextStyle::caption), card);
        second->setWordWrap(true);
        column->addWidget(second);
    }
    column->addStretch(1);
    return card;
}

// Empties the grid before the null check, so a language without a set shows no old cards. The grid
// must already belong to a widget, which becomes the cards' parent. placeNumbers() has to give a
// number for each item, as both are read by the same index.
void fillWordGrid(AdaptiveGrid& grid, const ScreenshotCopy::LocaleSet* set, bool backTranslations) {
    clearLayout(grid);
    if (!set) return;
    const std::vector<int> numbers = ScreenshotWordsTexts::placeNumbers(set->items);
    for (size_t i = 0; i < set->items.size(); ++i)
        grid.addWidget(wordCard(set->items[i], numbers[i], backTranslations, grid.parentWidget()));
}

QWidget* statusRow(const std::string& name, const ScreenshotCopy::Status& status,
                   const std::optional<std::string>& kept, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new ThemedLabel(wordsText(name), ColorToken::text,
                                    Theme::font(TextStyle::callout, QFont::DemiBold), row));
    const PillText label = ScreenshotWordsTexts::stateLabel(status.state);
    line->addWidget(new Pill(wordsText(label.text), label.tone, row));
    if (status.detail) {
        auto* detail =
            new ThemedLabel(wordsText(*status.detail),
                            status.state == "flagged" ? ColorToken::bad : ColorToken::secondaryText,
                            Theme::font(TextStyle::caption), row);
        detail->setWrapsOnlyWhenNarrow();
        line->addWidget(detail);
    }
    if (kept) {
        // A free function has no tr(), so the translation context is named by hand.
        auto* keptText = new ThemedLabel(
            QCoreApplication::translate("WordsCard", "Kept on purpose: %1").arg(wordsText(*kept)),
            ColorToken::secondaryText, Theme::font(TextStyle::caption), row);
        keptText->setObjectName(QStringLiteral("screenshotsWordsKept"));
        keptText->setWrapsOnlyWhenNarrow();
        line->addWidget(keptText);
    }
    line->addStretch(1);
    return row;
}

} // namespace

WordsCard::WordsCard(ScreenshotsScreenModel& screen, QWidget* parent) : Card(parent), screen_(screen) {
    // Its language chips are heard in its context, apart from the gallery's.
    Accessibility::makeGroup(*this, tr("Words"));
    content().setSpacing(10);
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(new ThemedLabel(tr("Words"), ColorToken::text, Theme::font(TextStyle::headline), this));
    auto* help =
        new ThemedLabel(tr("What each screenshot says, agreed before any image is made. Lumo checks every "
                           "language; an OK from an agent of a different AI company than the writer, or two "
                           "separate OKs, approves the words."),
                        ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    help->setWordWrap(true);
    titles->addWidget(help);
    header->addLayout(titles, 1);
    counter_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    header->addWidget(counter_, 0, Qt::AlignTop);
    content().addLayout(header);

    mainRow_ = new QWidget(this);
    auto* mainLine = new QHBoxLayout(mainRow_);
    mainLine->setContentsMargins(0, 0, 0, 0);
    mainLine->setSpacing(8);
    mainName_ =
        new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::callout, QFont::DemiBold), mainRow_);
    mainLine->addWidget(mainName_);
    mainPill_ = new Pill({}, Tone::none, mainRow_);
    mainLine->addWidget(mainPill_);
    mainDetail_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), mainRow_);
    mainDetail_->setElided(true);
    mainLine->addWidget(mainDetail_, 1);
    content().addWidget(mainRow_);
    auto* mainWords = new QWidget(this);
    mainGrid_ = new AdaptiveGrid(230, std::nullopt, 8, 8, mainWords);
    content().addWidget(mainWords);

    others_ = new QWidget(this);
    auto* othersColumn = new QVBoxLayout(others_);
    othersColumn->setContentsMargins(0, 0, 0, 0);
    othersColumn->setSpacing(10);
    auto* divider = new QVBoxLayout;
    divider->setContentsMargins(0, 2, 0, 2); // 2 more above and below than the card's spacing
    divider->addWidget(new Divider(Qt::Horizontal, others_));
    othersColumn->addLayout(divider);
    chipRow_ = new QWidget(others_);
    auto* chipsFlow = new FlowLayout(6, chipRow_);
    auto* label = new ThemedLabel(tr("Other languages"), ColorToken::secondaryText,
                                  Theme::font(TextStyle::sectionTitle), chipRow_);
    label->setContentsMargins(0, 5, 4, 0);
    chipsFlow->addWidget(label);
    // However many languages there are, their chips are one Tab stop with the arrow keys between
    // them, and a table to a screen reader.
    TileGrid::install(*chipRow_, tr("Other languages"));
    othersColumn->addWidget(chipRow_);
    openBlock_ = new QWidget;
    auto* openColumn = new QVBoxLayout(openBlock_);
    openColumn->setContentsMargins(0, 0, 0, 0);
    openColumn->setSpacing(6);
    // The open language's room opens and closes with the expand spring, so the cards below move
    // with it; its words rise in as it opens and fade out as it closes.
    openBox_ = new ExpandBox(openBlock_, others_);
    openBox_->setContentRises(true);
    othersColumn->addWidget(openBox_);
    content().addWidget(others_);
    refresh();
}

// Pressing the open language closes it, pressing another moves the opening there: with "de" open,
// "de" leaves no language open and "fr" opens "fr". One language is open at most.
void WordsCard::toggleLocale(const std::string& locale) {
    open_ = open_ == locale ? std::nullopt : std::optional(locale);
    refreshOthers();
}

void WordsCard::refresh() {
    const auto& words = screen_.words();
    setVisible(words && !words->sets.empty());
    // Without words the card is hidden and keeps its old contents, which aren't seen until a later
    // refresh fills them anew.
    if (!words || words->sets.empty()) return;
    const std::string& main = screen_.app().primaryLocale;
    const auto statuses =
        words->statuses(ScreenshotWordsTexts::locales(screen_.brief(), *words), main, screen_.wordReviews());
    counter_->setText(wordsText(ScreenshotWordsTexts::counter(statuses)));

    // The main language may have no status; then its row is hidden, while the grid below is still
    // filled from its set.
    const auto mainStatus =
        std::find_if(statuses.begin(), statuses.end(),
                     [&](const ScreenshotCopy::Status& status) { return status.locale == main; });
    mainRow_->setVisible(mainStatus != statuses.end());
    if (mainStatus != statuses.end()) {
        mainName_->setText(wordsText(PlaceNames::languageName(main)));
        const PillText label = ScreenshotWordsTexts::stateLabel(mainStatus->state);
        mainPill_->set(wordsText(label.text), label.tone);
        mainDetail_->setVisible(mainStatus->detail.has_value());
        mainDetail_->setText(wordsText(mainStatus->detail.value_or("")));
        mainDetail_->setColorToken(mainStatus->state == "flagged" ? ColorToken::bad
                                                                  : ColorToken::secondaryText);
    }
    // The main language is shown as written, without back-translations; a null set leaves the grid
    // empty.
    fillWordGrid(*mainGrid_, words->set(main), false);
    refreshOthers();
}

// Works out the statuses again, since a chip press comes here without refresh(); the check for
// words is repeated for the same reason.
void WordsCard::refreshOthers() {
    const auto& words = screen_.words();
    if (!words || words->sets.empty()) return;
    const std::string& main = screen_.app().primaryLocale;
    const auto statuses =
        words->statuses(ScreenshotWordsTexts::locales(screen_.brief(), *words), main, screen_.wordReviews());
    // These point into the local statuses list, so they hold only until this method returns.
    // Whatever must last longer has to copy from them.
    std::vector<const ScreenshotCopy::Status*> others;
    for (const ScreenshotCopy::Status& status : statuses)
        if (status.locale != main) others.push_back(&status);
    showChips(others);
    // Stays null when nothing is open or when the open language is no longer among the others,
    // which closes the block. open_ keeps its value then, so the language opens again if it
    // returns.
    const ScreenshotCopy::Status* open = nullptr;
    for (const ScreenshotCopy::Status* status : others)
        if (open_ == status->locale) open = status;
    others_->setVisible(!others.empty());
    showOpenBlock(open);
}

// The same languages keep their chips, updated in place: a toggle runs inside a chip's own press.
void WordsCard::showChips(const std::vector<const ScreenshotCopy::Status*>& others) {
    std::vector<std::string> locales;
    for (const ScreenshotCopy::Status* status : others)
        locales.push_back(status->locale);
    // Order counts as well as membership: the same languages in another order are built anew.
    // Deleting a chip during its own clicked signal would destroy the sender, so a toggle relies
    // on ending in this branch.
    if (locales == chipLocales_) {
        for (size_t index = 0; index < others.size(); ++index)
            chips_[index]->setStatus(*others[index], open_ == locales[index]);
        return;
    }
    // Deleting a chip also takes it out of the flow layout, and the label before the chips stays.
    // Clearing the whole layout would take the label too.
    for (WordsChip* chip : chips_)
        delete chip;
    chips_.clear();
    chipLocales_ = std::move(locales);
    for (const ScreenshotCopy::Status* status : others) {
        auto* chip = new WordsChip(*status, open_ == status->locale, chipRow_);
        // The lambda holds a copy of the locale because the status it came from is gone by the
        // time of a press.
        connect(chip, &QAbstractButton::clicked, this,
                [this, locale = status->locale] { toggleLocale(locale); });
        chipRow_->layout()->addWidget(chip);
        chips_.push_back(chip);
    }
}

// A closing block keeps its words while it fades; another language's words move the room to
// their height.
void WordsCard::showOpenBlock(const ScreenshotCopy::Status* open) {
    const bool wasOpen = openBox_->isOpen();
    if (!open) {
        openBox_->setOpen(false);
        return;
    }
    // The new words go in before the box moves, so that it opens or animates to their height.
    // wasOpen tells a switch between languages, or a refresh of the open one, from a first
    // opening.
    fillOpenBlock(*open);
    if (wasOpen)
        openBox_->animateToContent();
    else
        openBox_->setOpen(true);
}

// Rebuilds the block for one language. The words must be present, which refreshOthers() has
// checked. A language without a set still gets its status row, with no kept note and an empty
// grid.
void WordsCard::fillOpenBlock(const ScreenshotCopy::Status& open) {
    const ScreenshotCopy::LocaleSet* set = screen_.words()->set(open.locale);
    auto& block = *openBlock_->layout();
    clearLayout(block);
    block.addWidget(statusRow(PlaceNames::languageName(open.locale), open, set ? set->keptAsIs : std::nullopt,
                              openBlock_));
    // The grid needs a widget of its own: openBlock_ already has its column as layout, and the
    // cards take the grid's widget as parent.
    auto* holder = new QWidget(openBlock_);
    auto* grid = new AdaptiveGrid(230, std::nullopt, 8, 8, holder);
    fillWordGrid(*grid, set, true);
    block.addWidget(holder);
}

} // namespace lumo
