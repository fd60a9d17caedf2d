#pragma once

#include "app/model/screenshots/SourceCaptureForm.h"
#include "app/ui/components/Sheet.h"
#include "store/TrackedApp.h"

#include <vector>

class QComboBox;
class QLineEdit;
#include <QStringList>
class QVBoxLayout;

namespace lumo {

class ActionButton;
class AppModel;
class ThemedLabel;

// "Source captures and titles": the owner picks one to ten raw captures of one canvas in the main
// language and types each screen's headline; saving files them as the owner's words. Everything is
// inactive while the import runs; a failure keeps the sheet open with what was entered.
class SourceCaptureImport : public Sheet {
    Q_OBJECT
public:
    SourceCaptureImport(QWidget& window, AppModel& model, TrackedApp app,
                        const std::vector<std::string>& devices);

    // The files the owner chose in the file panel.
    void chooseFiles(const QStringList& paths);
    void save();
    const SourceCaptureForm& form() const { return form_; }
    QComboBox& deviceMenu() { return *device_; }
    ActionButton& saveButton() { return *save_; }
    ActionButton& chooseButton() { return *choose_; }
    QLineEdit& headlineField(std::size_t index) { return *headlines_.at(index); }
    QLineEdit& subheadlineField(std::size_t index) { return *subheadlines_.at(index); }
    ThemedLabel& errorLine() { return *error_; }

    void reject() override;

Q_SIGNALS:
    void saved();

private:
    void openFilePanel();
    void showShots();
    void showState();

    AppModel& model_;
    TrackedApp app_;
    SourceCaptureForm form_;
    QComboBox* device_;
    ActionButton* choose_;
    QVBoxLayout* shots_;
    std::vector<QLineEdit*> headlines_;
    std::vector<QLineEdit*> subheadlines_;
    ThemedLabel* error_;
    ActionButton* cancel_;
    ActionButton* save_;
};

} // namespace lumo
