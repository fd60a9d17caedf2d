/*
 * Shows the texts a source check found outside translation and copies a brief about them. A scan
 * enters through set, which stores it, splits its examples against the model's accepted hints and
 * hands each half to a list inside its own disclosure. The lists hold plain data until they are
 * shown and only then build row widgets. A row in the open list can send its example back to the
 * model as accepted, and the groups change when set is called again. Copying reads the stored
 * scan, so it follows the last set.
 */
#include "app/ui/apptext/HardCodedText.h"

#include "app/model/AppModel.h"
#include "app/model/AppTextModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/apptext/AppTextCardTexts.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Disclosure.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/desktop/DesktopActions.h"
#include "apptext/AppStrings.h"
#include "apptext/CodeFixBrief.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

// A null keep leaves out the button, which is how the kept group gets read-only rows from the same
// function.
QWidget* hintExampleRow(const AppTextHints::Example& example, AppModel* keep, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* quoted = new ThemedLabel(QStringLiteral("“%1”").arg(QString::fromStdString(example.preview())),
                                   ColorToken::text, Theme::font(TextStyle::callout), row);
    quoted->setElided(true);
    // The label may be cut short, so the tooltip carries the full text. Qt renders a tooltip that
    // looks like HTML as rich text, hence plainText for strings taken from source code.
    quoted->setToolTip(plainText(QString::fromStdString(example.text)));
    texts->addWidget(quoted);
    texts->addWidget(new ThemedLabel(QString::fromStdString(example.label()), ColorToken::secondaryText,
                                     Theme::font(TextStyle::caption), row));
    layout->addLayout(texts, 1);
    if (keep) {
        auto* button = new LinkButton(QObject::tr("Keep in English"), row);
        // The example is captured by value because setExamples can replace the vector it came
        // from. With the row as context, the connection ends when the row is destroyed.
        QObject::connect(button, &QPushButton::clicked, row,
                         [keep, example] { keep->appText().acceptTextHint(example); });
        layout->addWidget(button, 0, Qt::AlignTop);
    }
    return row;
}

} // namespace

// The examples of one group, made into rows only when the group is open: a scan may list hundreds,
// and the groups start closed.
class HintExampleList : public QWidget {
public:
    explicit HintExampleList(QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 0, 0, 0);
        column->setSpacing(0);
    }
    void setExamples(std::vector<AppTextHints::Example> examples, AppModel* keep) {
        examples_ = std::move(examples);
        keep_ = keep;
        made_ = false;
        // A hidden list only marks its rows stale and leaves them to showEvent. A visible one gets
        // no new show event, so it must rebuild here or go on showing the old examples.
        if (isVisible()) makeRows();
    }

protected:
    // Opening the group shows the list before it measures it, so the rows are there to measure.
    void showEvent(QShowEvent* event) override {
        if (!made_) makeRows();
        QWidget::showEvent(event);
    }

private:
    void makeRows() {
        // Rows from an earlier set go first, or the new ones would be added below them.
        clearLayout(*layout());
        for (const AppTextHints::Example& example : examples_)
            layout()->addWidget(hintExampleRow(example, keep_, this));
        made_ = true;
    }

    std::vector<AppTextHints::Example> examples_;
    AppModel* keep_ = nullptr;
    // False while the rows don't yet match examples_. Closing and reopening a group leaves it
    // true, so the rows are reused.
    bool made_ = false;
};

// Members are initialised in the order the header declares them: copyRow_ before copy_, and both
// lists before the disclosures that take them. Reordering those fields would pass on pointers not
// yet set.
HardCodedText::HardCodedText(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model),
      summary_(new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), this)),
      copyRow_(new QWidget(this)),
      copy_(new ActionButton(tr("Copy brief for a coding agent"), ActionButton::Style::bordered, copyRow_)),
      openList_(new HintExampleList(this)), keptList_(new HintExampleList(this)),
      open_(new Disclosure({}, openList_, this)), kept_(new Disclosure({}, keptList_, this)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    summary_->setWordWrap(true);
    stack->addWidget(summary_);
    auto* copyLayout = new QHBoxLayout(copyRow_);
    copyLayout->setContentsMargins(0, 0, 0, 0);
    auto* why =
        new ThemedLabel(tr("A coding agent (Codex, Claude Code) can make these translatable in the app's "
                           "own project. Lumo doesn't change your code."),
                        ColorToken::secondaryText, Theme::font(TextStyle::caption), copyRow_);
    why->setWordWrap(true);
    copyLayout->addWidget(why, 1);
    copy_->setToolTip(
        tr("Every text below with the rules for fixing it. Paste it to the agent working in the "
           "app's repository."));
    copyLayout->addWidget(copy_);
    connect(copy_, &QPushButton::clicked, this, &HardCodedText::copyBrief);
    stack->addWidget(copyRow_);
    stack->addWidget(open_);
    stack->addWidget(kept_);
}

void HardCodedText::set(const AppTextHints::Check& hints) {
    hints_ = hints;
    const auto split = AppTextCardTexts::splitHints(hints, model_.appText().acceptedHints());
    summary_->setText(QString::fromStdString(
        AppTextCardTexts::hintSummary(hints.scanned, split.open.size(), split.kept.size())));
    // Without a scan there is no brief, whatever examples there are.
    copyRow_->setVisible(hints.scanned && !split.open.empty());
    // With 3 open and 2 kept, the titles end in (3) and (2) and both groups show. An empty group
    // is hidden altogether. Without a scan the open group can still show, though the copy row
    // doesn't.
    open_->label().setText(tr("May stay in English (%1)").arg(split.open.size()));
    open_->setVisible(!split.open.empty());
    openList_->setExamples(split.open, &model_);
    kept_->label().setText(tr("Kept in English on purpose (%1)").arg(split.kept.size()));
    kept_->setVisible(!split.kept.empty());
    keptList_->setExamples(split.kept, nullptr);
}

void HardCodedText::copyBrief() {
    const auto& apps = model_.portfolio().apps();
    const auto app = std::ranges::find_if(
        apps, [&](const TrackedApp& candidate) { return candidate.id == model_.selectedAppID(); });
    const std::string name = app == apps.end() ? "the app" : app->name;
    const std::string path = model_.appText().catalog() ? model_.appText().catalog()->path() : "";
    // Takes all the scan's examples plus the hints accepted at the moment of the click, not the
    // split made in set. With no brief, the clipboard and the button's text stay as they were.
    const auto brief =
        CodeFixBrief::text(name, path, hints_.examples, hints_.scanned, model_.appText().acceptedHints());
    if (!brief) return;
    DesktopActions::copyText(QString::fromStdString(*brief));
    copy_->setText(tr("Copied"));
}

} // namespace lumo
