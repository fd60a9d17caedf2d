#pragma once

#include <QWidget>

class QDateEdit;
class QPushButton;

namespace lumo {

class Clock;
class ThemedLabel;

// Asks the owner on which day an uploaded update went live: a day no later than today, "Save" to
// record it (`goLiveRecorded`), "Not yet" to ask again in three days (`snoozeRequested`). The picked
// day stays while the question does.
class GoLiveQuestion : public QWidget {
    Q_OBJECT
public:
    explicit GoLiveQuestion(const Clock& clock, QWidget* parent = nullptr);
    void setQuestion(const QString& question);

    QDateEdit& datePicker() { return *date_; }
    QPushButton& saveButton() { return *save_; }
    QPushButton& notYetButton() { return *notYet_; }

Q_SIGNALS:
    // `day` in seconds since 1970.
    void goLiveRecorded(double day);
    void snoozeRequested();

private:
    // The picked day at the current time of day, so today's answer is now.
    double pickedMoment() const;

    const Clock& clock_;
    ThemedLabel* question_;
    QDateEdit* date_;
    QPushButton* save_;
    QPushButton* notYet_;
};

} // namespace lumo
