#pragma once

#include "store/KeywordStatus.h"
#include "store/TrackedApp.h"

#include <QWidget>

class QVBoxLayout;

namespace lumo {

class KeywordsModel;
class SummaryCountryRows;

// Beside the board while no keyword is open: every country's listing score, weakest first, with its
// change since the last weekly check, then the keyword advice.
class BoardSummary : public QWidget {
    Q_OBJECT
public:
    BoardSummary(const KeywordsModel& keywords, QWidget* parent = nullptr);
    // Shows the model's scores and advice for the app's countries.
    void refresh(const TrackedApp& app);
    // The country codes of the rows, top to bottom.
    const std::vector<std::string>& order() const { return order_; }
    const SummaryCountryRows& rows() const { return *rows_; }

Q_SIGNALS:
    void selected(lumo::KeywordStatus status);

private:
    void addNoteAndAdvice(const TrackedApp& app, QWidget* holder);

    const KeywordsModel& keywords_;
    QVBoxLayout* column_;
    SummaryCountryRows* rows_;
    QWidget* rest_ = nullptr;
    std::vector<std::string> order_;
};

} // namespace lumo
