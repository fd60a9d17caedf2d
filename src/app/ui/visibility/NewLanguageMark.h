#pragma once

#include <QWidget>

namespace lumo {

// "New language": the update added the language most people in a country see the App Store in.
class NewLanguageMark : public QWidget {
    Q_OBJECT
public:
    explicit NewLanguageMark(QWidget* parent = nullptr);
    // What pointing at the mark explains, wherever it is shown.
    static QString helpText();
};

} // namespace lumo
