#include "app/ui/mainlanguage/EditDraftSheet.h"

#include "app/model/AppModel.h"
#include "app/model/ComponentTexts.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/PlaceNames.h"
#include "app/model/ShipModel.h"
#include "app/model/mainlanguage/EditDraftRules.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/GrowingTextBox.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "asc/ListingRules.h"
#include "base/Text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

QString sheetText(const std::string& text) {
    return QString::fromStdString(text);
}

// What a screen reader hears of a chip's rank, in words rather than "#" and a dash.
QString spokenChipRank(const KeywordStatus& status) {
    const KeywordCheck* latest = status.latest();
    if (latest == nullptr) return EditDraftSheet::tr("not checked yet");
    if (!latest->rank) return EditDraftSheet::tr("not in the top 200");
    return EditDraftSheet::tr("rank %1").arg(*latest->rank);
}

// A tracked word: "+" to add it, "✓" while the keyword field holds it (then in the accent colour).
// A screen reader hears a toggle named by the word, checked while the field holds it, with the
// word's rank as its value.
class TrackedWordChip : public QPushButton {
public:
    TrackedWordChip(const KeywordStatus& status, QWidget* parent)
        : QPushButton(parent), term_(sheetText(status.keyword.term)),
          rank_(sheetText(EditDraftRules::chipRank(status))) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(sheetText(status.keyword.meaning.value_or(status.keyword.idea)));
        setFont(Theme::font(TextStyle::callout));
        setCheckable(true);
        setAccessibleName(term_);
        Accessibility::setValue(*this, spokenChipRank(status));
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }
    void setInField(bool inField) {
        inField_ = inField;
        setChecked(inField); // a click toggles it too; the field decides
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
        painter.setOpacity(isEnabled() ? 1.0 : 0.45);
        paintOutline(painter, QRectF(rect()), 6,
                     {.fill = Theme::color(inField_ ? ColorToken::accentFill : ColorToken::surface),
                      .edge = Theme::color(inField_ ? ColorToken::accent : ColorToken::border)});
        // In the field, the word and its check take the bright accent, as the outline does.
        const ColorToken ink = inField_ ? ColorToken::accent : ColorToken::text;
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

// A text box one line high that grows to `maxLines` as its text wraps, then scrolls. Return is left
// to the sheet's default button; Shift- or Option-Return breaks the line where the field holds
// line breaks. Pasted line breaks become spaces where it does not.
class EditSheetGrowingBox : public GrowingTextBox {
public:
    EditSheetGrowingBox(int maxLines, bool holdsLineBreaks, QWidget* parent)
        : GrowingTextBox(1, maxLines, parent), holdsLineBreaks_(holdsLineBreaks) {
        setTabChangesFocus(true);
        // The sheet's height follows its boxes: laid out first at a narrow width, they were taller,
        // and a sheet that kept that height would spread the difference between its fields.
        connect(this, &GrowingTextBox::heightFitted, this, [this] {
            if (isVisible())
                QTimer::singleShot(0, window(), [sheet = QPointer<QWidget>(window())] {
                    if (sheet) sheet->adjustSize();
                });
        });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const bool breaksLine = event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier);
        if (isReturn && !(breaksLine && holdsLineBreaks_)) {
            event->ignore(); // up to the sheet, which presses its default button
            return;
        }
        if (isReturn) {
            textCursor().insertText(QStringLiteral("\n"));
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (holdsLineBreaks_ || !source->hasText()) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        textCursor().insertText(
            QString::fromStdString(EditDraftRules::oneLine(source->text().toStdString())));
    }

private:
    bool holdsLineBreaks_;
};

// The description editor on a rounded outline of its own (radius 6, in the border colour), in place
// of the platform's field frame; the editor stands inside the corners' curve.
class EditSheetOutlinedBox : public QWidget {
public:
    EditSheetOutlinedBox(QPlainTextEdit& editor, QWidget* parent) : QWidget(parent) {
        editor.setParent(this);
        editor.setFrameShape(QFrame::NoFrame);
        auto* inside = new QVBoxLayout(this);
        inside->setContentsMargins(3, 3, 3, 3);
        inside->addWidget(&editor);
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintOutline(painter, QRectF(rect()), 6, {.fill = palette().color(QPalette::Base)});
    }
};

} // namespace

EditDraftSheet::EditDraftSheet(AppModel& model, Proposal proposal, std::string country, QWidget& window)
    : Sheet(window, tr("Edit %1").arg(sheetText(PlaceNames::languageName(proposal.locale)))), model_(model),
      proposal_(std::move(proposal)), country_(std::move(country)),
      text_(EditDraftRules::foldedForEditing(proposal_.listing)) {
    setFixedWidth(660);
    setEdges(20, 12);
    titleLabel().setFont(Theme::font(TextStyle::title2, QFont::Bold));
    addBesideTitle(new ThemedLabel(sheetText(proposal_.locale), ColorToken::secondaryText,
                                   Theme::font(TextStyle::caption), this));
    for (const KeywordStatus* status : EditDraftRules::trackedWords(model_.keywords().statuses(), country_))
        tracked_.push_back(*status);

    for (const EditDraftRules::Field& rule : EditDraftRules::fields(proposal_.listing)) {
        addField(rule);
        if (rule.member == &ListingText::keywords) addTrackedWords();
    }

    messages_ = new QVBoxLayout;
    messages_->setSpacing(4);
    content().addLayout(messages_);
    // Why the last approval did not go through; the edit stays for another try.
    notStored_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), this);
    notStored_->setObjectName(QStringLiteral("editDraftNotStored"));
    notStored_->setWordWrap(true);
    notStored_->hide();
    content().addWidget(notStored_);
    addCancelButton(tr("Cancel"));
    approve_ = &addDefaultButton(tr("Approve with changes"));
    // The sheet closes once the decision is stored, not at the click.
    disconnect(approve_, &QPushButton::clicked, this, &QDialog::accept);
    connect(approve_, &QPushButton::clicked, this, &EditDraftSheet::approve);
    // The upload of the app holds its drafts: approving waits for it to finish.
    using F = AppModel::Field;
    (new ModelRefresh(
         model_, {F::busy, F::uploadingAppID}, [this] { refresh(); }, this))
        ->now();
}

void EditDraftSheet::addField(const EditDraftRules::Field& rule) {
    Field field{rule};
    const QString label = sheetText(rule.label);
    auto* section = new QVBoxLayout;
    section->setSpacing(4);
    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(
        new ThemedLabel(label, ColorToken::secondaryText, Theme::font(TextStyle::callout), this));
    labelRow->addStretch(1);
    field.meter = new CharMeter(0, rule.limit, this);
    labelRow->addWidget(field.meter);
    section->addLayout(labelRow);
    section->addWidget(makeEditor(field));
    content().addLayout(section);
    fields_.push_back(field);
}

QWidget* EditDraftSheet::makeEditor(Field& field) {
    const QString label = sheetText(field.rule.label);
    const QString value = sheetText((text_.*field.rule.member).value_or(""));
    if (field.rule.editor == EditDraftRules::Editor::oneLine) {
        field.line = new QLineEdit(value, this);
        field.line->setPlaceholderText(label);
        field.line->setAccessibleName(label); // a placeholder alone names nothing for a screen reader
        connect(field.line, &QLineEdit::textChanged, this, &EditDraftSheet::edited);
        return field.line;
    }
    if (field.rule.editor == EditDraftRules::Editor::growing) {
        field.box = new EditSheetGrowingBox(4, field.rule.holdsLineBreaks, this);
    } else {
        field.box = new QPlainTextEdit(this);
        field.box->setTabChangesFocus(true);
        field.box->setFont(Theme::font(TextStyle::callout));
    }
    field.box->setPlaceholderText(label);
    field.box->setAccessibleName(label);
    field.box->setPlainText(value);
    connect(field.box, &QPlainTextEdit::textChanged, this, &EditDraftSheet::edited);
    if (field.rule.editor == EditDraftRules::Editor::growing) return field.box;
    auto* outlined = new EditSheetOutlinedBox(*field.box, this);
    outlined->setFixedHeight(150);
    return outlined;
}

std::string EditDraftSheet::typedText(const Field& field) const {
    const std::string typed = (field.line ? field.line->text() : field.box->toPlainText()).toStdString();
    if (field.rule.holdsLineBreaks) return typed;
    const std::string folded = EditDraftRules::oneLine(typed);
    if (folded != typed) {
        // A break set or dropped in past the box's own paste: fold it out of the editor too.
        const QSignalBlocker quiet(field.line ? static_cast<QObject*>(field.line) : field.box);
        if (field.line) {
            const int cursor = field.line->cursorPosition();
            field.line->setText(sheetText(folded));
            field.line->setCursorPosition(cursor);
        } else {
            field.box->setPlainText(sheetText(folded));
            field.box->moveCursor(QTextCursor::End);
        }
    }
    return folded;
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
            if (QPlainTextEdit* keywords = keywordEditor())
                keywords->setPlainText(sheetText(text_.keywords.value_or("")));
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
        text_.*field.rule.member = EditDraftRules::fieldValue(typedText(field));
    refresh();
}

void EditDraftSheet::refresh() {
    for (const Field& field : fields_) {
        const auto count = static_cast<int64_t>(Text::graphemeCount((text_.*field.rule.member).value_or("")));
        field.meter->setText(sheetText(ComponentTexts::charMeterText(count, field.rule.limit)));
        field.meter->setColorToken(ComponentTexts::charMeterColor(count, field.rule.limit));
    }
    for (auto& [term, button] : chips_) {
        const bool inField = EditDraftRules::inField(text_, term);
        static_cast<TrackedWordChip*>(button)->setInField(inField);
        button->setEnabled(inField || EditDraftRules::fits(text_, term));
    }
    clearLayout(*messages_);
    for (const std::string& problem : ListingRules::problems(text_))
        messages_->addWidget(editSheetSymbolLine(QStringLiteral("xmark.octagon.fill"), sheetText(problem),
                                                 ColorToken::bad, this));
    for (const std::string& advice : ListingRules::keywordAdvice(text_))
        messages_->addWidget(editSheetSymbolLine(QStringLiteral("lightbulb"), sheetText(advice),
                                                 ColorToken::secondaryText, this));
    const std::optional<std::string> held = model_.ship().draftDecisionsHeld(proposal_.appID);
    approve_->setEnabled(!deciding_ && !held && EditDraftRules::mayApprove(text_, proposal_.listing));
    approve_->setToolTip(held ? sheetText(*held) : QString());
}

void EditDraftSheet::approve() {
    if (deciding_ || !EditDraftRules::mayApprove(text_, proposal_.listing)) return;
    deciding_ = true;
    refresh();
    [](QPointer<EditDraftSheet> sheet, AppModel& model, Proposal proposal,
       ListingText edited) -> QCoro::Task<> {
        const std::optional<std::string> notStored =
            co_await model.decideProposal(std::move(proposal), true, std::move(edited));
        if (sheet) sheet->decided(notStored);
    }(this, model_, proposal_, text_);
}

void EditDraftSheet::decided(const std::optional<std::string>& notStored) {
    deciding_ = false;
    if (!notStored) {
        accept();
        return;
    }
    // Refused or not stored: the owner's edit stays, with the reason beside it.
    notStored_->setText(sheetText(*notStored));
    notStored_->show();
    refresh();
}

const EditDraftSheet::Field* EditDraftSheet::field(const QString& label) const {
    for (const Field& field : fields_)
        if (sheetText(field.rule.label) == label) return &field;
    return nullptr;
}

QPlainTextEdit* EditDraftSheet::keywordEditor() const {
    for (const Field& field : fields_)
        if (field.rule.member == &ListingText::keywords) return field.box;
    return nullptr;
}

QLineEdit* EditDraftSheet::lineEditor(const QString& label) const {
    const Field* found = field(label);
    return found ? found->line : nullptr;
}

QPlainTextEdit* EditDraftSheet::boxEditor(const QString& label) const {
    const Field* found = field(label);
    return found ? found->box : nullptr;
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
