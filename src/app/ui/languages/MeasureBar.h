#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

namespace lumo {

// A figure from 0 to 100 as a bar and a number with its source; the missing text without one.
class MeasureBar : public QWidget {
    Q_OBJECT
public:
    MeasureBar(std::optional<int64_t> value, const QString& source, const QString& missing,
               QWidget* parent = nullptr);
};

} // namespace lumo
