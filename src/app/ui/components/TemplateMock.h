#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace lumo {

// A schematic picture of one screenshot template ("framed", "panorama", "full-bleed", "duo",
// "feature-grid"; any other id draws the framed one): shapes only, sized from the space given.
class TemplateMock : public QWidget {
    Q_OBJECT
public:
    TemplateMock(QString id, QColor background, QWidget* parent = nullptr);
    static void paint(QPainter& painter, const QRectF& area, const QString& id, const QColor& background);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString id_;
    QColor background_;
};

} // namespace lumo
