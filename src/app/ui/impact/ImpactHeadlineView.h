#pragma once

#include <QWidget>

namespace lumo {

class StatusDot;
class ThemedLabel;
struct ImpactHeadline;

// The verdict on a release: a tone dot with its tag, the sentence (wrapping, never cut) and an
// optional smaller line. The review step and the impact summary differ only in the sentence's size.
class ImpactHeadlineView : public QWidget {
    Q_OBJECT
public:
    ImpactHeadlineView(const QFont& sentenceFont, const QFont& detailFont, QWidget* parent = nullptr);
    void set(const ImpactHeadline& headline);

    QString tag() const;
    QString sentence() const;

private:
    StatusDot* dot_;
    ThemedLabel* tag_;
    ThemedLabel* sentence_;
    ThemedLabel* detail_;
};

} // namespace lumo
