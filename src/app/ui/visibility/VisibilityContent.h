#pragma once

#include <QWidget>
#include <optional>
#include <string>

class QVBoxLayout;

namespace lumo {

class CountryTable;
class DiagnosisLine;
class FunnelStrip;
class GainsAndDrops;
class LanguageComparison;
class SymbolView;
class ThemedLabel;
class VisibilityChart;
class VisibilityHeader;
struct VisibilityImpact;

// The visibility card with an analysis: the verdict header, the funnel, the diagnosis, the chart,
// the countries that moved, the language comparison, every country's table and the notes on where
// the numbers come from. Its sections update in place.
class VisibilityContent : public QWidget {
    Q_OBJECT
public:
    explicit VisibilityContent(QWidget* parent = nullptr);
    // `now` in seconds since 1970, for how long ago the web service worked the analysis out.
    void show(const VisibilityImpact& analysis, const std::string& appName, bool checking,
              const std::optional<std::string>& vantorNote, double now);

    const DiagnosisLine& diagnosisLine() const { return *diagnosis_; }
    VisibilityChart& chart() const { return *chart_; }
    const GainsAndDrops& gainsAndDrops() const { return *gainsAndDrops_; }
    const LanguageComparison& languageComparison() const { return *languages_; }
    CountryTable& countryTable() const { return *countries_; }

private:
    QWidget* notesBlock();

    VisibilityHeader* header_;
    FunnelStrip* funnel_;
    DiagnosisLine* diagnosis_;
    VisibilityChart* chart_;
    GainsAndDrops* gainsAndDrops_;
    LanguageComparison* languages_;
    CountryTable* countries_;
    QWidget* sourceRow_ = nullptr;
    SymbolView* sourceSymbol_ = nullptr;
    ThemedLabel* sourceText_ = nullptr;
    ThemedLabel* sources_ = nullptr;
    ThemedLabel* caution_ = nullptr;
};

} // namespace lumo
