#pragma once

#include "app/model/Tone.h"

#include <QWidget>

namespace lumo {

// One rank band's swatch and caption; a soft swatch is an outline on the surface colour.
class Legend : public QWidget {
    Q_OBJECT
public:
    Legend(Tone tone, const QString& text, bool soft, QWidget* parent = nullptr);

private:
    class Swatch;
};

} // namespace lumo
