#pragma once

#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace lumo {

class AppModel;
class CountryBars;
class DownloadsChart;
class EarlierUpdatesChart;
class Spinner;
class ThemedLabel;

// Did the latest update change first-time downloads? The card's parts are made once; a refresh
// shows the model's impact in them and keeps whether every country is shown.
class ImpactCard : public QWidget {
    Q_OBJECT
public:
    explicit ImpactCard(AppModel& model, QWidget* parent = nullptr);
    void refresh();

    QPushButton& showAllButton() { return *showAll_; }
    CountryBars& everyCountry() { return *everyCountry_; }
    DownloadsChart& chart() { return *chart_; }
    const ThemedLabel& waitingText() const { return *waitingText_; }
    const ThemedLabel& summary() const { return *summary_; }
    // The line of the countries with their first download or two, under its sparkles symbol.
    QWidget& firstDownloadsLine() { return *firstDownloadsLine_; }

private:
    QWidget* makeVendorNeeded();
    QWidget* makeWaiting();
    QWidget* makeFull();
    QWidget* makeHeadline();
    QWidget* makeSectionHeader(ThemedLabel*& title, const QString& caption);
    void refreshFull();
    void refreshHeadline();
    void refreshCountries();

    AppModel& model_;
    bool showAllCountries_ = false;
    QWidget* vendorNeeded_ = nullptr;
    QWidget* waiting_ = nullptr;
    Spinner* waitingSpinner_ = nullptr;
    ThemedLabel* waitingText_ = nullptr;
    QWidget* full_ = nullptr;
    ThemedLabel* summary_ = nullptr;
    ThemedLabel* spike_ = nullptr;
    ThemedLabel* status_ = nullptr;
    ThemedLabel* change_ = nullptr;
    ThemedLabel* totals_ = nullptr;
    DownloadsChart* chart_ = nullptr;
    QWidget* newHeader_ = nullptr;
    ThemedLabel* newTitle_ = nullptr;
    CountryBars* newCountries_ = nullptr;
    QWidget* firstDownloadsLine_ = nullptr;
    ThemedLabel* firstDownloads_ = nullptr;
    QWidget* everyHeader_ = nullptr;
    ThemedLabel* everyTitle_ = nullptr;
    CountryBars* everyCountry_ = nullptr;
    QPushButton* showAll_ = nullptr;
    ThemedLabel* noDownloads_ = nullptr;
    EarlierUpdatesChart* earlier_ = nullptr;
};

} // namespace lumo
