#include "app/ui/mainlanguage/EditDraftSheet.h"

#include "app/model/AppModel.h"
#include "app/model/ComponentTexts.h"
#include "app/model/EditDraftRules.h"
#include "app/model/PlaceNames.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "asc/ListingRules.h"
#include "base/Text.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

QString sheetText(const std::string& text) {
    return QString::fromStdString(text);
}

// A tracked word: "+" to add it, "✓" while the keyword field holds it (then in the accent colour).
class TrackedWordChip : public QPushButton {
public:
    TrackedWordChip(const KeywordStatus& status, QWidget* parent)
        : QPushButton(parent), term_(sheetText(status.keyword.term)),
          rank_(sheetText(EditDraftRules::chipRank(status))) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(sheetText(status.keyword.meaning.value_or(status.keyword.idea)));
        setFont(Theme::font(TextStyle::callout));
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }
    void setInField(bool inField) {
        inField_ = inField;
        update();
    }
    QSize sizeHint() const override {
        const QFontMetrics words(font());
        const QFontMetrics rank(Theme::tabularFont(TextStyle::caption));
        return {10 + 12 + 4 + words.horizontalAdvance(term_) + 4 + rank.horizontalAdvance(rank_) + 10,
                words.height() + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.setOpacity(isEnabled() ? 1.0 : 0.45);
        painter.fillPath(shape, Theme::color(inField_ ? ColorToken::accentFill : ColorToken::surface));
        painter.setPen(QPen(Theme::color(inField_ ? ColorToken::accent : ColorToken::border), 1));
        painter.drawPath(shape);
        const ColorToken ink = inField_ ? ColorToken::accentStrong : ColorToken::text;
        QRect box = rect().adjusted(10, 0, -10, 0);
        Symbols::paint(painter, inField_ ? QStringLiteral("checkmark") : QStringLiteral("plus"),
                       QRectF(box.left(), box.center().y() - 5, 10, 10), Theme::color(ink));
        box.setLeft(box.left() + 16);
        painter.setPen(Theme::color(ink));
        painter.setFont(font());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, term_);
        painter.setPen(Theme::color(ColorToken::secondaryText));
        painter.setFont(Theme::tabularFont(TextStyle::caption));
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, rank_);
    }

private:
    QString term_;
    QString rank_;
    bool inField_ = false;
};

// A callout line after its symbol, both in one colour.
QWidget* editSheetSymbolLine(const QString& symbol, const QString& text, ColorToken color, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView(symbol, color, 13, line), 0, Qt::AlignTop);
    auto* label = new ThemedLabel(text, color, Theme::font(TextStyle::callout), line);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return line;
}

// One line high for a short text, growing with the wrapped lines up to `maxLines`; more scroll.
void growWithLines(QPlainTextEdit& editor, int maxLines) {
    const auto fit = [&editor, maxLines](const QSizeF& size) {
        // The plain-text layout measures its height in lines.
        const int wanted = std::max(1, static_cast<int>(std::ceil(size.height())));
        const int lines = std::min(wanted, maxLines);
        // A scroll bar only once the text outgrows the editor: a one-line editor has no room for one.
        editor.setVerticalScrollBarPolicy(wanted > maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        editor.setFixedHeight(lines * editor.fontMetrics().lineSpacing() +
                              2 * static_cast<int>(editor.document()->documentMargin()) + 2 * editor.frameWidth());
    };
    QAbstractTextDocumentLayout* layout = editor.document()->documentLayout();
    QObject::connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, &editor, fit);
    fit(layout->documentSize());
}

} // namespace

EditDraftSheet::EditDraftSheet(AppModel& model, Proposal proposal, std::string country, QWidget& window)
    : Sheet(window, tr("Edit %1").arg(sheetText(PlaceNames::languageName(proposal.locale)))), model_(model),
      proposal_(std::move(proposal)), country_(std::move(country)), text_(proposal_.listing) {
    setFixedWidth(660);
    content().addWidget(new ThemedLabel(sheetText(proposal_.locale), ColorToken::secondaryText,
                                        Theme::font(TextStyle::caption), this));
    for (const KeywordStatus* status : EditDraftRules::trackedWords(model_.statuses(), country_))
        tracked_.push_back(*status);

    addField({tr("Name"), &ListingText::name, 30}, 1);
    addField({tr("Subtitle"), &ListingText::subtitle, 30}, 1);
    addField({tr("Keywords"), &ListingText::keywords, 100}, 4);
    addTrackedWords();
    addField({tr("Promo text"), &ListingText::promotionalText, 170}, 4);
    if (proposal_.listing.whatsNew) addField({tr("What's New"), &ListingText::whatsNew, 4000}, 4);
    addField({tr("Description"), &ListingText::description, 4000}, 0);

    messages_ = new QVBoxLayout;
    messages_->setSpacing(4);
    content().addLayout(messages_);
    addCancelButton(tr("Cancel"));
    approve_ = &addDefaultButton(tr("Approve with changes"));
    // The sheet closes once the decision is stored, not at the click.
    disconnect(approve_, &QPushButton::clicked, this, &QDialog::accept);
    connect(approve_, &QPushButton::clicked, this, &EditDraftSheet::approve);
    refresh();
}

void EditDraftSheet::addField(Field field, int maxLines) {
    auto* section = new QVBoxLayout;
    section->setSpacing(4);
    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(
        new ThemedLabel(field.label, ColorToken::secondaryText, Theme::font(TextStyle::callout), this));
    labelRow->addStretch(1);
    field.meter = new CharMeter(0, field.limit, this);
    labelRow->addWidget(field.meter);
    section->addLayout(labelRow);
    field.editor = new QPlainTextEdit(this);
    field.editor->setPlaceholderText(field.label);
    field.editor->setTabChangesFocus(true);
    field.editor->setPlainText(sheetText(text_.*field.member ? *(text_.*field.member) : ""));
    if (maxLines == 0) {
        field.editor->setFixedHeight(150);
    } else {
        // A keyword field of bare commas has no spaces: it wraps anywhere rather than not at all.
        field.editor->setWordWrapMode(maxLines == 1 ? QTextOption::NoWrap
                                                    : QTextOption::WrapAtWordBoundaryOrAnywhere);
        growWithLines(*field.editor, maxLines);
    }
    connect(field.editor, &QPlainTextEdit::textChanged, this, &EditDraftSheet::edited);
    section->addWidget(field.editor);
    content().addLayout(section);
    fields_.push_back(field);
}

void EditDraftSheet::addTrackedWords() {
    if (tracked_.empty()) return;
    content().addWidget(
        new ThemedLabel(tr("Words Lumo tracks in %1, best rank first. Click to add or remove.")
                            .arg(sheetText(PlaceNames::countryName(country_))),
                        ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* chips = new QWidget(scroll);
    auto* flow = new FlowLayout(6, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const KeywordStatus& status : tracked_) {
        auto* chip = new TrackedWordChip(status, chips);
        connect(chip, &QPushButton::clicked, this, [this, term = status.keyword.term] {
            EditDraftRules::toggle(text_, term);
            // The keyword editor shows the rewritten field; its own change signal refreshes the rest.
            editor(tr("Keywords"))->setPlainText(sheetText(text_.keywords.value_or("")));
        });
        flow->addWidget(chip);
        chips_.emplace_back(status.keyword.term, chip);
    }
    scroll->setWidget(chips);
    // As tall as the chips need, up to 140; more scroll.
    scroll->setFixedHeight(std::min(140, flow->heightForWidth(620)));
    content().addWidget(scroll);
}

void EditDraftSheet::edited() {
    for (const Field& field : fields_)
        text_.*field.member = EditDraftRules::fieldValue(field.editor->toPlainText().toStdString());
    refresh();
}

void EditDraftSheet::refresh() {
    for (const Field& field : fields_) {
        const auto count = static_cast<int64_t>(Text::graphemeCount((text_.*field.member).value_or("")));
        field.meter->setText(sheetText(ComponentTexts::charMeterText(count, field.limit)));
        field.meter->setColorToken(ComponentTexts::charMeterColor(count, field.limit));
    }
    for (auto& [term, button] : chips_) {
        const bool inField = EditDraftRules::inField(text_, term);
        static_cast<TrackedWordChip*>(button)->setInField(inField);
        button->setEnabled(inField || EditDraftRules::fits(text_, term));
    }
    while (QLayoutItem* item = messages_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const std::string& problem : ListingRules::problems(text_))
        messages_->addWidget(editSheetSymbolLine(QStringLiteral("xmark.octagon.fill"), sheetText(problem),
                                                 ColorToken::bad, this));
    for (const std::string& advice : ListingRules::keywordAdvice(text_))
        messages_->addWidget(editSheetSymbolLine(QStringLiteral("lightbulb"), sheetText(advice),
                                                 ColorToken::secondaryText, this));
    approve_->setEnabled(EditDraftRules::mayApprove(text_, proposal_.listing));
}

void EditDraftSheet::approve() {
    if (!EditDraftRules::mayApprove(text_, proposal_.listing)) return;
    approve_->setEnabled(false);
    [](QPointer<EditDraftSheet> sheet, AppModel& model, Proposal proposal,
       ListingText edited) -> QCoro::Task<> {
        co_await model.decideProposal(std::move(proposal), true, std::move(edited));
        if (sheet) sheet->accept();
    }(this, model_, proposal_, text_);
}

QPlainTextEdit* EditDraftSheet::editor(const QString& label) const {
    for (const Field& field : fields_)
        if (field.label == label) return field.editor;
    return nullptr;
}

QPushButton* EditDraftSheet::chip(const std::string& term) const {
    for (const auto& [chipTerm, button] : chips_)
        if (chipTerm == term) return button;
    return nullptr;
}

QStringList EditDraftSheet::problems() const {
    QStringList texts;
    for (const std::string& problem : ListingRules::problems(text_))
        texts << sheetText(problem);
    return texts;
}

} // namespace lumo
