/*
 * Builds the page where the user picks the writer and the model names, copies set-up text for an
 * external MCP client and decides whether the app follows agents. The controls send the user's
 * choices to the model, and the model's change signals come back through showRunner() and the
 * follow switch, arranged so that an update does not run in a circle. The choice of client lives
 * in its picker alone: showClient() derives the instruction, the set-up text and the copy button's
 * label from it, together with the program path and copied_.
 */
#include "app/ui/settings/AgentsSettingsTab.h"

#include "app/model/AppModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/agent/ReleaseAgent.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/SelectableCutText.h"
#include "app/ui/components/Switch.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/settings/FormSection.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumo {

namespace {

// Word wrap lets these full sentences follow the width of the page, which the scroll area resizes
// with the window.
ThemedLabel* agentsNote(const QString& text, ColorToken color, QWidget* parent) {
    auto* label = new ThemedLabel(text, color, Theme::font(TextStyle::callout), parent);
    label->setWordWrap(true);
    return label;
}

// The set-up text on the page background, selectable.
class SetupTextBox : public ThemedLabel {
public:
    explicit SetupTextBox(QWidget* parent)
        : ThemedLabel({}, ColorToken::text, Theme::monospacedFont(TextStyle::caption), parent) {
        // Keeps the text 10 pixels clear of the rounded background, which paintEvent fills right
        // to the edge.
        setContentsMargins(10, 10, 10, 10);
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(ColorToken::background));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // Ended before the base class paints the text, because Qt allows only one active painter
        // on a widget at a time.
        painter.end();
        ThemedLabel::paintEvent(event);
    }
};

// Adds the titles in the order given, so an entry's index is also its index in the list the titles
// came from. The writer's handler and client() rely on that.
QComboBox* agentsPicker(const std::vector<std::string>& titles, QWidget* parent) {
    auto* picker = new QComboBox(parent);
    for (const std::string& title : titles)
        picker->addItem(QString::fromStdString(title));
    return picker;
}

// The placeholder shows while the field is empty, and clearing the field passes an empty string to
// the model.
QLineEdit* agentsModelField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(QObject::tr("Provider default"));
    // A model name is a short word; anything longer is a paste gone wrong.
    field->setMaxLength(200);
    field->setFixedWidth(220);
    return field;
}

} // namespace

// The program path is set before the sections are built, as clientSection() displays it and
// showClient() puts it into the set-up text. The first calls to showRunner() and showClient() come
// last, since they write to widgets the sections create.
AgentsSettingsTab::AgentsSettingsTab(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), programPath_(AgentClients::programPath()) {
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page takes the focus to scroll; a screen reader hears which tab's page it is.
    scroll->setAccessibleName(tr("Agents"));
    auto* page = new QWidget(scroll);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(18);
    column->addWidget(introSection());
    column->addWidget(runSection());
    column->addWidget(clientSection());
    column->addWidget(askSection());
    column->addStretch(1);
    scroll->setWidget(page);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    connect(&model_.releaseAgent(), &ReleaseAgent::changed, this, [this](ReleaseAgent::Field field) {
        using F = ReleaseAgent::Field;
        // Changes to other fields of the release agent leave the writer and the model names as
        // they are.
        if (field == F::provider || field == F::codexModel || field == F::claudeModel) showRunner();
    });
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        if (field == AppModel::Field::followAgents) follow_->setChecked(model_.portfolio().followAgents());
    });
    showRunner();
    showClient();
}

QWidget* AgentsSettingsTab::introSection() {
    auto* section = new FormSection({}, this);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(
        agentsNote(tr("Agents research words, write drafts and check them through Lumo's tools. "
                      "Any agent that speaks MCP works."),
                   ColorToken::text, section));
    column->addWidget(agentsNote(tr("Only you upload, change prices or submit, from the buttons in Lumo."),
                                 ColorToken::secondaryText, section));
    section->addRow(column);
    return section;
}

// Creates and connects the controls without values; showRunner() fills them in once the page is
// built.
QWidget* AgentsSettingsTab::runSection() {
    auto* section = new FormSection(tr("Run from Lumo"), this);
    std::vector<std::string> writers;
    for (const AgentProvider provider : allAgentProviders)
        writers.push_back(providerTitle(provider));
    writer_ = agentsPicker(writers, section);
    // This signal comes from a choice by the user and not from setCurrentIndex(), so showRunner()
    // can move the picker without setting the provider again. The index is checked before it is
    // used on allAgentProviders.
    connect(writer_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(allAgentProviders.size()))
            model_.releaseAgent().setProvider(allAgentProviders[static_cast<size_t>(index)]);
    });
    section->addLabeledRow(tr("Writer"), writer_);
    codexModel_ = agentsModelField(section);
    // This signal is silent for setText(), so a name written by showRunner() is not sent back.
    // Each edit goes to the model at once, with no separate save step.
    connect(codexModel_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.releaseAgent().setCodexModel(text.toStdString()); });
    section->addLabeledRow(tr("Codex model"), codexModel_);
    claudeModel_ = agentsModelField(section);
    connect(claudeModel_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.releaseAgent().setClaudeModel(text.toStdString()); });
    section->addLabeledRow(tr("Claude model"), claudeModel_);
    section->addRow(agentsNote(tr("Prepare an update on Overview uses the selected writer. The other agent "
                                  "handles independent review. Install and sign in to both command-line "
                                  "apps on this computer."),
                               ColorToken::secondaryText, section));
    return section;
}

QWidget* AgentsSettingsTab::clientSection() {
    auto* section = new FormSection(tr("Connect an external MCP client"), this);
    std::vector<std::string> clients;
    for (const AgentClient client : AgentClients::all)
        clients.push_back(AgentClients::title(client));
    client_ = agentsPicker(clients, section);
    // Connected after the picker is filled: adding the first item already moves the index from -1
    // to 0, and showClient() would then write to labels that do not exist yet.
    connect(client_, &QComboBox::currentIndexChanged, this, [this] { showClient(); });
    section->addLabeledRow(tr("Agent"), client_);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    instruction_ = agentsNote({}, ColorToken::secondaryText, section);
    column->addWidget(instruction_);
    setupText_ = new SetupTextBox(section);
    column->addWidget(setupText_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    copy_ = new ActionButton({}, ActionButton::Style::bordered, section);
    copy_->setAccessibleDescription(tr("Copies the set-up text above"));
    connect(copy_, &QPushButton::clicked, this, &AgentsSettingsTab::copySetupText);
    buttons->addWidget(copy_);
    column->addLayout(buttons);
    section->addRow(column);

    // At most two lines, cut in the middle; selecting and copying it gives the whole path.
    auto* program = new SelectableCutText(QString::fromStdString(programPath_), ColorToken::text,
                                          Theme::monospacedFont(TextStyle::caption), section);
    program->setCut(2, Qt::ElideMiddle);
    program->setObjectName(QStringLiteral("agentsProgram"));
    section->addValueRow(tr("Program"), program);
    auto* argument = new ThemedLabel(QStringLiteral("--mcp"), ColorToken::text,
                                     Theme::monospacedFont(TextStyle::caption), section);
    argument->setObjectName(QStringLiteral("agentsArgument"));
    section->addValueRow(tr("Argument"), argument);
    return section;
}

QWidget* AgentsSettingsTab::askSection() {
    auto* section = new FormSection(tr("Then ask"), this);
    section->addRow(agentsNote(tr("“Use Vantor Lumo to plan languages for Trailmark.” The agent reads Lumo's "
                                  "own steps (prompts) and follows them; you see each call here as it "
                                  "happens."),
                               ColorToken::secondaryText, section));
    follow_ = new Switch({}, section);
    // Set before the connection below is made, so the starting value is not reported as a change.
    follow_->setChecked(model_.portfolio().followAgents());
    connect(follow_, &QAbstractButton::toggled, this, [this](bool on) {
        // A change in the model also moves the switch and so lands here. By then both sides agree,
        // and the check keeps the value from being sent back; a toggle by the user differs from
        // the model and goes through.
        if (on != model_.portfolio().followAgents()) model_.setFollowAgents(on);
    });
    section->addLabeledRow(tr("Follow agents around the app"), follow_);
    return section;
}

// A picker with nothing selected reports -1, which is raised to 0 before the cast to an unsigned
// type would turn it into a huge number. The remainder keeps the index inside the list: with three
// clients, 2 % 3 stays 2.
AgentClient AgentsSettingsTab::client() const {
    const int index = std::max(0, client_->currentIndex());
    return AgentClients::all[static_cast<size_t>(index) % AgentClients::all.size()];
}

// Copies the text from the box itself, so the clipboard gets what showClient() last put there for
// the chosen client.
void AgentsSettingsTab::copySetupText() {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(setupText_->text());
    // Recorded before showClient() runs, which compares it with the current choice to turn the
    // label to Copied.
    copied_ = client();
    showClient();
}

void AgentsSettingsTab::showClient() {
    const AgentClient chosen = client();
    instruction_->setText(QString::fromStdString(AgentClients::instruction(chosen)));
    setupText_->setText(QString::fromStdString(AgentClients::setupText(chosen, programPath_)));
    // The label follows the client copied last: after copying for one client, choosing another
    // shows Copy, and going back to the first shows Copied again.
    copy_->setText(copied_ == chosen ? tr("Copied") : tr("Copy"));
}

// Brings the writer and both model names from the release agent into the controls, once at
// construction and again when one of those three fields changes.
void AgentsSettingsTab::showRunner() {
    const ReleaseAgent& agent = model_.releaseAgent();
    writer_->setCurrentIndex(agent.provider() == AgentProvider::claude ? 0 : 1);
    // Only a change from elsewhere is written back, so typing keeps its cursor.
    const auto showModel = [](QLineEdit& field, const std::string& value) {
        const QString text = QString::fromStdString(value);
        // When the field and the model both hold “abc”, nothing is set; setText() would move the
        // cursor to the end and clear the undo history.
        if (field.text() != text) field.setText(text);
    };
    showModel(*codexModel_, agent.codexModel());
    showModel(*claudeModel_, agent.claudeModel());
}

} // namespace lumo
