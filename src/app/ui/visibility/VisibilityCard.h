#pragma once

#include "store/TrackedApp.h"

#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace lumo {

class Clock;
class ImpactModel;
class PortfolioModel;
class Spinner;
class StatusDot;
class ThemedLabel;
class VisibilityContent;

// "Are more people finding the app?": the analysis of the latest release, or while there is none
// where Apple's reports stand and what the owner can do: ask Apple to start its reports
// (`reportsRequested`) or read them again after a failure (`retryRequested`). It draws no surface of
// its own and updates in place when a visibility field or the app's cycle changes.
class VisibilityCard : public QWidget {
    Q_OBJECT
public:
    VisibilityCard(const ImpactModel& impact, const PortfolioModel& portfolio, const Clock& clock,
                   const TrackedApp& app, QWidget* parent = nullptr);

    QPushButton& requestButton() const { return *request_; }
    QPushButton& retryButton() const { return *retry_; }
    // The placeholder's row of the status block: its mark, its text and "Try again".
    const QHBoxLayout& blockRow() const { return *block_; }
    // None while the placeholder shows.
    VisibilityContent* content() const { return content_; }

Q_SIGNALS:
    void reportsRequested();
    void retryRequested();

private:
    void refresh();
    void showPlaceholder();
    QWidget* placeholderView();

    const ImpactModel& impact_;
    const PortfolioModel& portfolio_;
    const Clock& clock_;
    std::string appID_;
    std::string appName_;
    QWidget* placeholder_ = nullptr;
    VisibilityContent* content_ = nullptr;
    ThemedLabel* question_ = nullptr;
    QWidget* noteRow_ = nullptr;
    ThemedLabel* note_ = nullptr;
    QHBoxLayout* block_ = nullptr;
    ThemedLabel* blockText_ = nullptr;
    QWidget* preparingSymbol_ = nullptr;
    QWidget* requestRow_ = nullptr;
    QPushButton* request_ = nullptr;
    QWidget* failureDot_ = nullptr;
    QPushButton* retry_ = nullptr;
    Spinner* spinner_ = nullptr;
};

} // namespace lumo
