/*
 * Lays the stages of a funnel side by side on one card, with a narrow link between neighbours that
 * shows the share passing from one to the next. The constructor makes the parts that stay: title,
 * caption and sentence. show fills those in and builds the card anew, with a funnelStageView for
 * each stage and a FunnelLinkView for each gap that has a link. These are all children of the
 * card, so deleting it clears the previous row whole.
 */
#include "app/ui/visibility/FunnelStrip.h"

#include "app/model/review/ReviewTexts.h"
#include "app/model/visibility/VisibilityHeaderTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace lumo {
namespace {

// Links keep this width and the stages share the rest equally, as far as their contents allow: on
// a card of 824 px with three stages, two links take 224 and each stage gets 200.
constexpr int funnelLinkWidth = 112;

// The label and tip belong to `parent` at once, but the returned row has no owner until the caller
// adds it to a layout.
QHBoxLayout* funnelTitleRow(const std::string& title, const std::string& info, const QFont& font,
                            ColorToken color, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    row->addWidget(new ThemedLabel(QString::fromStdString(title), color, font, parent));
    row->addWidget(new InfoTip(QString::fromStdString(info), parent));
    row->addStretch(1);
    return row;
}

QWidget* funnelStageView(const FunnelTexts::Stage& stage, QWidget* parent) {
    auto* view = new QWidget(parent);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(4);
    column->addLayout(funnelTitleRow(
        stage.title, stage.info, Theme::font(TextStyle::callout, QFont::DemiBold), ColorToken::text, view));
    column->addWidget(new ThemedLabel(QString::fromStdString(stage.term), ColorToken::faintText,
                                      Theme::font(TextStyle::caption), view));
    auto* figures = new QHBoxLayout;
    figures->setSpacing(8);
    auto* perDay =
        new ThemedLabel(QString::fromStdString(ReviewTexts::perDayText(stage.after)), ColorToken::text,
                        Theme::tabularFont(TextStyle::largeTitle, QFont::Bold), view);
    figures->addWidget(perDay);
    const auto change = ReviewTexts::changeLabel(stage.before, stage.after);
    auto* changed = new ThemedLabel(QString::fromStdString(change.text),
                                    toneTextColor(change.tone, ColorToken::secondaryText),
                                    Theme::tabularFont(TextStyle::callout, QFont::DemiBold), view);
    figures->addWidget(changed);
    // The two labels differ in font size, so they are lined up on their baselines rather than
    // their middles.
    FirstBaseline::align(*figures, {perDay, changed});
    figures->addStretch(1);
    column->addLayout(figures);
    column->addWidget(
        new ThemedLabel(QString::fromStdString("was " + ReviewTexts::perDayText(stage.before) + " a day"),
                        ColorToken::secondaryText, Theme::tabularFont(TextStyle::caption), view));
    // `noteInfo` is read only beside a note; without a note the stage shows neither.
    if (stage.note) {
        auto* note = new QHBoxLayout;
        note->setSpacing(4);
        note->addWidget(new ThemedLabel(QString::fromStdString(*stage.note), ColorToken::secondaryText,
                                        Theme::tabularFont(TextStyle::caption), view));
        if (stage.noteInfo) note->addWidget(new InfoTip(QString::fromStdString(*stage.noteInfo), view));
        note->addStretch(1);
        column->addLayout(note);
    }
    // Takes the spare height, so a stage without a note still starts its lines level with a taller
    // neighbour's.
    column->addStretch(1);
    return view;
}

// The share between two stages on the subtle fill, a fixed width, 10 above and below its lines.
class FunnelLinkView : public QWidget {
public:
    FunnelLinkView(const FunnelTexts::Link& link, QWidget* parent) : QWidget(parent) {
        setFixedWidth(funnelLinkWidth);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(4, 10, 4, 10);
        column->setSpacing(4);
        column->addWidget(new SymbolView("arrow.right", ColorToken::faintText, 13, QFont::DemiBold, this), 0,
                          Qt::AlignHCenter);
        column->addWidget(new ThemedLabel(QString::fromStdString(FunnelTexts::rateText(link.after)),
                                          toneTextColor(link.tone(), ColorToken::secondaryText),
                                          Theme::tabularFont(TextStyle::callout, QFont::DemiBold), this),
                          0, Qt::AlignHCenter);
        auto* label = new QHBoxLayout;
        label->setSpacing(3);
        // The stretches on both sides centre the label and its tip as a pair, since this row fills
        // the column's width.
        label->addStretch(1);
        label->addWidget(new ThemedLabel(QString::fromStdString(link.label), ColorToken::secondaryText,
                                         Theme::font(TextStyle::caption), this));
        label->addWidget(new InfoTip(QString::fromStdString(link.info), this));
        label->addStretch(1);
        column->addLayout(label);
        column->addWidget(new ThemedLabel(QString::fromStdString("was " + FunnelTexts::rateText(link.before)),
                                          ColorToken::faintText, Theme::tabularFont(TextStyle::caption2),
                                          this),
                          0, Qt::AlignHCenter);
        // One element made of its parts, the arrow left out; the tip's explanation describes it.
        Accessibility::makeOneElement(*this);
        setObjectName(QStringLiteral("funnelLink"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The temporary painter ends with this statement, before the event handler returns.
        QPainter(this).fillRect(rect(), Theme::color(ColorToken::subtleFill));
    }
};

} // namespace

FunnelStrip::FunnelStrip(QWidget* parent) : QWidget(parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(8);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(new ThemedLabel(tr("From seeing the app to downloading it"), ColorToken::secondaryText,
                                     Theme::font(TextStyle::sectionTitle), this));
    caption_ = new ThemedLabel({}, ColorToken::faintText, Theme::font(TextStyle::caption), this);
    title->addWidget(caption_);
    title->addStretch(1);
    layout_->addLayout(title);
    sentence_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), this);
    sentence_->setWordWrap(true);
    layout_->addWidget(sentence_);
}

void FunnelStrip::show(const FunnelTexts& texts) {
    caption_->setText(QString::fromStdString(texts.caption));
    sentence_->setText(QString::fromStdString(texts.sentence.value_or("")));
    // A hidden label takes no room in the layout, so without a sentence the stages move up below
    // the title.
    sentence_->setVisible(texts.sentence.has_value());
    // The stages differ in number between analyses, so the row is made anew; it is a few labels.
    delete stages_;
    // Cleared at once, because the return below may leave no card, and the next call would
    // otherwise delete the same one again. Deleting the card has also taken it out of layout_.
    stages_ = nullptr;
    if (texts.stages.empty()) return;
    stages_ = new CardSurface(this);
    auto* row = new QHBoxLayout(stages_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (std::size_t i = 0; i < texts.stages.size(); ++i) {
        row->addWidget(funnelStageView(texts.stages[i], stages_), 1);
        // A link is placed only where a stage follows. Three stages use links 0 and 1 and ignore a
        // third; with a single link, the second and third stages stand directly side by side.
        if (i < texts.links.size() && i + 1 < texts.stages.size())
            // As tall as its own lines, level with the middle of the stages beside it.
            row->addWidget(new FunnelLinkView(texts.links[i], stages_), 0, Qt::AlignVCenter);
    }
    // Appended after the title and the sentence, so each new card lands in the same place at the
    // bottom.
    layout_->addWidget(stages_);
}

} // namespace lumo
