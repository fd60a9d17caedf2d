#include "ModelFixture.h"
#include "app/model/PortfolioModel.h"
#include "app/model/agent/AgentClient.h"
#include "app/model/agent/ReleaseAgent.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/SelectableCutText.h"
#include "app/ui/components/Switch.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/settings/AgentsSettingsTab.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <nlohmann/json.hpp>

namespace lumo::testing {
namespace {

TEST(AgentClientSetupText, ShowsThePathForEachClient) {
    const std::string path = "/opt/Vantor Lumo/vantor-lumo";
    EXPECT_EQ(AgentClients::setupText(AgentClient::claude, path),
              "claude mcp add vantor-lumo -- '/opt/Vantor Lumo/vantor-lumo' --mcp");
    EXPECT_EQ(AgentClients::setupText(AgentClient::codex, path),
              "codex mcp add vantor-lumo -- '/opt/Vantor Lumo/vantor-lumo' --mcp");
    EXPECT_EQ(
        AgentClients::setupText(AgentClient::opencode, path),
        "{\n  \"mcp\": {\n    \"servers\": {\n      \"vantor-lumo\": { \"type\": \"local\", \"command\": "
        "[\"/opt/Vantor Lumo/vantor-lumo\", \"--mcp\"] }\n    }\n  }\n}");
    EXPECT_EQ(AgentClients::setupText(AgentClient::other, path),
              "{\n  \"mcpServers\": {\n    \"vantor-lumo\": { \"command\": \"/opt/Vantor Lumo/vantor-lumo\", "
              "\"args\": [\"--mcp\"] }\n  }\n}");
}

// A path with the shell's and JSON's special characters stays one word: the shell reads it back
// unchanged, and JSON parsers read back the same path.
TEST(AgentClientSetupText, KeepsAHostilePathOneWord) {
    const std::vector<std::string> paths = {
        "/tmp/it's/lumo", "/tmp/$(touch x)/lumo", "/tmp/`id`/lumo",
        "/tmp/a\\b/lumo", "/tmp/\"q\"/lumo",      "/tmp/'; rm -rf ~; '/lumo",
    };
    for (const std::string& path : paths) {
        const std::string command = AgentClients::setupText(AgentClient::claude, path);
        QProcess shell;
        shell.start("/bin/sh",
                    {"-c", QString::fromStdString("printf '%s\\n' " + AgentClients::shellWord(path))});
        ASSERT_TRUE(shell.waitForFinished(5000)) << path;
        EXPECT_EQ(shell.readAllStandardOutput().toStdString(), path + "\n") << command;

        const auto other = nlohmann::json::parse(AgentClients::setupText(AgentClient::other, path));
        EXPECT_EQ(other["mcpServers"]["vantor-lumo"]["command"], path);
        const auto opencode = nlohmann::json::parse(AgentClients::setupText(AgentClient::opencode, path));
        EXPECT_EQ(opencode["mcp"]["servers"]["vantor-lumo"]["command"][0], path);
    }
    // Bytes that are not UTF-8 still give JSON that parses.
    EXPECT_NO_THROW(nlohmann::json::parse(AgentClients::setupText(AgentClient::other, "/tmp/\xff/lumo")));
}

class AgentsTab : public ModelFixture {};

TEST_F(AgentsTab, CopyMarksOnlyTheClientCopied) {
    AgentsSettingsTab tab(model());
    EXPECT_EQ(tab.clientPicker().currentText(), "Claude Code");
    EXPECT_EQ(tab.copyButton().text(), "Copy");
    tab.clientPicker().setCurrentIndex(1);
    tab.copyButton().click();
    EXPECT_EQ(tab.copyButton().text(), "Copied");
    EXPECT_EQ(QApplication::clipboard()->text(), tab.setupTextLabel().text());
    EXPECT_TRUE(tab.setupTextLabel().text().startsWith("codex mcp add vantor-lumo -- '"));
    tab.clientPicker().setCurrentIndex(2);
    EXPECT_EQ(tab.copyButton().text(), "Copy");
    EXPECT_TRUE(tab.setupTextLabel().text().startsWith("{\n  \"mcp\""));
    tab.clientPicker().setCurrentIndex(1);
    EXPECT_EQ(tab.copyButton().text(), "Copied");

    AgentsSettingsTab fresh(model());
    EXPECT_EQ(fresh.clientPicker().currentIndex(), 0);
    EXPECT_EQ(fresh.copyButton().text(), "Copy");
}

TEST_F(AgentsTab, TheProgramAndItsArgumentShareOneRowForm) {
    AgentsSettingsTab tab(model());
    tab.resize(720, 900);
    tab.show();
    QCoreApplication::processEvents();
    auto* program = tab.findChild<QLabel*>("agentsProgram");
    auto* argument = tab.findChild<QLabel*>("agentsArgument");
    ASSERT_TRUE(program && argument);
    const auto rightEdge = [&](QLabel* value) { return value->mapTo(&tab, value->rect().topRight()).x(); };
    EXPECT_EQ(rightEdge(program), rightEdge(argument));
    for (QLabel* value : {program, argument})
        EXPECT_EQ(value->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight)
            << value->text().toStdString();
    // A path too long for its place: two lines at most, cut in the middle, yet selected and copied
    // whole and heard whole.
    auto* cut = qobject_cast<SelectableCutText*>(program);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->wholeText(), QString::fromStdString(AgentClients::programPath()));
    const QString path = "/opt/Vantor Lumo/" + QString("very-long-folder/").repeated(6) + "vantor-lumo";
    cut->setWholeText(path);
    tab.resize(300, 900);
    QCoreApplication::processEvents();
    EXPECT_TRUE(cut->isCut()) << cut->text().toStdString();
    EXPECT_LE(cut->text().count('\n') + 1, 2) << cut->text().toStdString();
    EXPECT_LE(cut->height(), 2 * QFontMetrics(cut->font()).lineSpacing() + 2);
    EXPECT_TRUE(cut->text().contains(QChar(0x2026))) << cut->text().toStdString();
    EXPECT_TRUE(cut->text().startsWith("/opt/") && cut->text().endsWith("vantor-lumo"))
        << "cut in the middle: " << cut->text().toStdString();
    EXPECT_TRUE(cut->textInteractionFlags() & Qt::TextSelectableByMouse);
    cut->setSelection(0, static_cast<int>(cut->text().size()));
    cut->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), path);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(program)->text(QAccessible::Name), path);
}

// A screen reader names every control of the tab by the label before it.
TEST_F(AgentsTab, EachControlIsNamedByItsLabel) {
    AgentsSettingsTab tab(model());
    const auto name = [](QWidget& control) {
        return QAccessible::queryAccessibleInterface(&control)->text(QAccessible::Name);
    };
    EXPECT_EQ(name(tab.followSwitch()), "Follow agents around the app");
    EXPECT_EQ(name(tab.codexModelField()), "Codex model");
    EXPECT_EQ(name(tab.claudeModelField()), "Claude model");
    for (const auto& [picker, label] : {std::pair<QComboBox*, QString>{&tab.writerPicker(), "Writer"},
                                        std::pair<QComboBox*, QString>{&tab.clientPicker(), "Agent"}}) {
        QStringList labels;
        for (const auto& [labelling, relation] :
             QAccessible::queryAccessibleInterface(picker)->relations(QAccessible::Label))
            labels << labelling->text(QAccessible::Name);
        EXPECT_EQ(labels, QStringList{label});
        EXPECT_EQ(name(*picker), label) << "read by its label, with its choice as the value";
        EXPECT_EQ(QAccessible::queryAccessibleInterface(picker)->text(QAccessible::Value),
                  picker->currentText());
    }
}

TEST_F(AgentsTab, WriterAndModelsAreStoredAtOnceAndComeBackAfterARestart) {
    {
        AgentsSettingsTab tab(model());
        tab.writerPicker().setCurrentIndex(0);
        Q_EMIT tab.writerPicker().activated(0);
        EXPECT_EQ(model().releaseAgent().provider(), AgentProvider::claude);
        QTest::keyClicks(&tab.codexModelField(), "gpt-5");
        QTest::keyClicks(&tab.claudeModelField(), "opus");
        EXPECT_EQ(model().releaseAgent().codexModel(), "gpt-5");
        tab.followSwitch().click();
        EXPECT_TRUE(model().portfolio().followAgents());
    }
    closeModel();
    AgentsSettingsTab tab(makeModel());
    EXPECT_EQ(tab.writerPicker().currentText(), "Claude Code");
    EXPECT_EQ(tab.codexModelField().text(), "gpt-5");
    EXPECT_EQ(tab.claudeModelField().text(), "opus");
    EXPECT_TRUE(tab.followSwitch().isChecked());

    // A change made elsewhere shows at once.
    model().releaseAgent().setProvider(AgentProvider::codex);
    EXPECT_EQ(tab.writerPicker().currentText(), "Codex");
    tab.claudeModelField().clear();
    QTest::keyClicks(&tab.claudeModelField(), "x");
    QTest::keyClick(&tab.claudeModelField(), Qt::Key_Backspace);
    EXPECT_EQ(model().releaseAgent().claudeModel(), "");
}

} // namespace
} // namespace lumo::testing
