#pragma once

#include <QWidget>

class QVBoxLayout;

namespace lumo {

struct VisibilityImpact;

// "Did the new languages do it?": the change in people seeing the app in the new-language
// countries beside every other country, each with a bar sized against the larger change.
class LanguageComparison : public QWidget {
    Q_OBJECT
public:
    explicit LanguageComparison(QWidget* parent = nullptr);
    void show(const VisibilityImpact& analysis);

private:
    QVBoxLayout* rows_;
};

} // namespace lumo
