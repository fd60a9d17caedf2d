#pragma once

#include "app/model/agent/AgentClient.h"

#include <QWidget>
#include <optional>
#include <string>

class QComboBox;
class QLineEdit;

namespace lumo {

class ActionButton;
class AppModel;
class Switch;
class ThemedLabel;

// The "Agents" tab: which program writes when the window runs an agent and the models each one
// uses, the set-up text that connects an outside MCP client to this program, and whether the
// window follows the agents' work. The client choice and the copy mark live only as long as the tab.
class AgentsSettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit AgentsSettingsTab(AppModel& model, QWidget* parent = nullptr);

    QComboBox& writerPicker() { return *writer_; }
    QLineEdit& codexModelField() { return *codexModel_; }
    QLineEdit& claudeModelField() { return *claudeModel_; }
    QComboBox& clientPicker() { return *client_; }
    ThemedLabel& setupTextLabel() { return *setupText_; }
    ActionButton& copyButton() { return *copy_; }
    Switch& followSwitch() { return *follow_; }

private:
    QWidget* introSection();
    QWidget* runSection();
    QWidget* clientSection();
    QWidget* askSection();
    AgentClient client() const;
    void copySetupText();
    void showClient();
    void showRunner();

    AppModel& model_;
    std::string programPath_;
    std::optional<AgentClient> copied_;
    QComboBox* writer_ = nullptr;
    QLineEdit* codexModel_ = nullptr;
    QLineEdit* claudeModel_ = nullptr;
    QComboBox* client_ = nullptr;
    ThemedLabel* instruction_ = nullptr;
    ThemedLabel* setupText_ = nullptr;
    ActionButton* copy_ = nullptr;
    Switch* follow_ = nullptr;
};

} // namespace lumo
