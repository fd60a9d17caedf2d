#pragma once

#include <QWidget>

class QDateEdit;
class QPushButton;

namespace lumo {

class AppModel;
class ThemedLabel;

// Asks the owner on which day an uploaded update went live: a day no later than today, "Save" to
// record it, "Not yet" to ask again in three days. The picked day stays while the question does.
class GoLiveQuestion : public QWidget {
    Q_OBJECT
public:
    explicit GoLiveQuestion(AppModel& model, QWidget* parent = nullptr);
    void setQuestion(const QString& question);

    QDateEdit& datePicker() { return *date_; }
    QPushButton& saveButton() { return *save_; }
    QPushButton& notYetButton() { return *notYet_; }

private:
    // The picked day at the current time of day, so today's answer is now.
    double pickedMoment() const;

    AppModel& model_;
    ThemedLabel* question_;
    QDateEdit* date_;
    QPushButton* save_;
    QPushButton* notYet_;
};

} // namespace lumo
