#pragma once

#include "app/model/Tone.h"

#include <QWidget>

namespace lumo {

class StatusDot;
class ThemedLabel;

// One sentence on how reach and page opens moved, on its tone's soft fill.
class DiagnosisLine : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosisLine(QWidget* parent = nullptr);
    void show(const std::string& text, Tone tone);
    Tone tone() const { return tone_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatusDot* dot_;
    ThemedLabel* text_;
    Tone tone_ = Tone::none;
};

} // namespace lumo
