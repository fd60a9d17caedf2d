#include "app/ui/languages/LanguagesScreen.h"

#include "app/model/AppModel.h"
#include "app/model/LanguagesTexts.h"
#include "app/model/PlaceNames.h"
#include "app/ui/ModelRefresh.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/languages/AgentPrompt.h"
#include "app/ui/languages/KeywordBoardView.h"
#include "app/ui/languages/Legend.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace lumo {

namespace {

QWidget* legendRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    const struct {
        Tone tone;
        const char* text;
        bool soft;
    } bands[] = {{Tone::good, "Top 10", false},
                 {Tone::okay, "11–50", false},
                 {Tone::bad, "51+", false},
                 {Tone::bad, "Not found", true},
                 {Tone::none, "Not tracked yet", false}};
    for (const auto& band : bands)
        layout->addWidget(new Legend(band.tone, QString::fromUtf8(band.text), band.soft, row));
    auto* caption = new ThemedLabel(
        QObject::tr("▲▼ places moved since the last check · 0 same rank · one place reads grey"),
        ColorToken::secondaryText, Theme::font(TextStyle::caption), row);
    caption->setWordWrap(true); // so a narrow window wraps the caption instead of widening the screen
    layout->addWidget(caption, 1);
    layout->addWidget(new InfoTip(QString::fromStdString(LanguagesTexts::legendHelp()), row));
    layout->addStretch(1);
    return row;
}

} // namespace

LanguagesScreen::LanguagesScreen(AppModel& model, const TrackedApp& app, QWidget* parent)
    : FilledArea(ColorToken::background, parent), model_(model), app_(app) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(new ScreenHeader(
        tr("Every language"),
        QString::fromStdString(LanguagesTexts::subtitle(PlaceNames::languageName(app_.primaryLocale))),
        nullptr, this));

    auto* boardRow = new QHBoxLayout;
    boardRow->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    board_ = new KeywordBoardView(model_, app_, this);
    left->addWidget(board_);
    left->addWidget(legendRow(this));
    left->addStretch(1);
    boardRow->addLayout(left, 1);
    side_ = new QWidget(this);
    side_->setFixedWidth(LanguagesTexts::sideColumnWidth(1200));
    side_->hide(); // the summary and the keyword detail come with their own change
    boardRow->addWidget(side_, 0, Qt::AlignTop);
    layout->addLayout(boardRow);

    draftsArea_ = new QVBoxLayout;
    layout->addLayout(draftsArea_);
    layout->addStretch(1);

    auto* refresh = new ModelRefresh(
        model_, {AppModel::Field::derivedValues, AppModel::Field::statuses, AppModel::Field::proposals},
        [this] {
            board_->refresh();
            refreshDrafts();
        },
        this);
    refresh->now();
}

void LanguagesScreen::refreshDrafts() {
    const bool hasDrafts = !LanguagesTexts::languageDrafts(model_.proposals(), app_).empty();
    const std::string request =
        hasDrafts ? std::string() : LanguagesTexts::agentRequest(app_, model_.homeCountry());
    if (drafts_ != nullptr && request == shownRequest_) return;
    delete drafts_;
    drafts_ = nullptr;
    shownRequest_ = request;
    // The drafts' own cards are not built yet; the request shows only while there are none.
    if (hasDrafts) return;
    drafts_ = new AgentPrompt(model_, request, this);
    draftsArea_->addWidget(drafts_);
}

void LanguagesScreen::resizeEvent(QResizeEvent* event) {
    FilledArea::resizeEvent(event);
    side_->setFixedWidth(LanguagesTexts::sideColumnWidth(event->size().width()));
}

} // namespace lumo
