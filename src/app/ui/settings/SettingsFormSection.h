#pragma once

#include <QWidget>

class QVBoxLayout;

namespace lumo {

// One section of a Settings form: a caption header over a card that holds the section's rows.
class SettingsFormSection : public QWidget {
    Q_OBJECT
public:
    explicit SettingsFormSection(const QString& header, QWidget* parent = nullptr);

    // Where the section's rows go.
    QVBoxLayout& rows() { return *rows_; }

private:
    QVBoxLayout* rows_;
};

} // namespace lumo
