#pragma once

#include <QWidget>
#include <string>

namespace lumo {

class ThemedLabel;
struct VisibilityImpact;

// Where the times people saw the app came from: App Store search against everything else, as a
// sentence, a two-part bar and a legend that recalls the share before the release.
class SearchShareBlock : public QWidget {
    Q_OBJECT
public:
    explicit SearchShareBlock(QWidget* parent = nullptr);
    void set(const VisibilityImpact* analysis, const std::string& appName);

private:
    class ShareBar;
    ThemedLabel* heading_;
    ThemedLabel* sentence_;
    ShareBar* bar_;
    QWidget* legend_;
    ThemedLabel* searchLegend_;
    ThemedLabel* otherLegend_;
};

} // namespace lumo
