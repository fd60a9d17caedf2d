/*
 * Records the texts a widget paints by standing in for the screen. The constructor renders the
 * widget into this device at once, `QPainter` sends its drawing to the inner engine, and the
 * engine appends each text item to the owner's list with the pen and transform last reported. The
 * list holds what was painted at construction; a later change of the widget needs a new object.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWidget>
#include <vector>

namespace lumo::testing {

// A paint device that keeps every text drawn on it, with its font and colour, and draws nothing:
// what a painted widget writes, and how, without reading pixels.
class PaintedTexts : public QPaintDevice {
public:
    struct Text {
        QString text;
        QFont font;
        QColor color;
        QPointF at; // the start of its baseline, in the painted widget's coordinates
    };

    // Paints `widget` and its children as they are on screen.
    explicit PaintedTexts(QWidget& widget) : size_(widget.size()), engine_(*this) {
        widget.render(this, {}, {}, QWidget::DrawChildren);
    }

    // Qt asks a const device for an engine it can change, hence the mutable member.
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<Text>& texts() const { return texts_; }
    // The first text drawn that contains `part`; none when nothing does.
    const Text* containing(const QString& part) const {
        for (const Text& text : texts_)
            if (text.text.contains(part)) return &text;
        return nullptr;
    }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // 25.4 mm to 96 pixels in whole numbers: 960 pixels give 254 mm, matching the 96 dpi
            // below.
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmNumColors:
            return 0xffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claims all features, so that `QPainter` passes drawing on as it is instead of emulating
        // some of it; applying the transform is then up to the engine.
        explicit Engine(PaintedTexts& owner) : QPaintEngine(AllFeatures), owner_(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            // Only what is marked dirty is read; the values kept from before hold for the texts in
            // between.
            if (state.state() & DirtyPen) pen_ = state.pen().color();
            if (state.state() & DirtyTransform) transform_ = state.transform();
        }
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            // A transform that shifts by (10, 20) puts a text drawn at (5, 12) at (15, 32).
            owner_.texts_.push_back({item.text(), item.font(), pen_, transform_.map(at)});
        }
        // Empty rather than inherited: some base versions break a shape into other drawing calls.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawEllipse(const QRect&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPoints(const QPoint*, int) override {}
        Type type() const override { return User; }

    private:
        PaintedTexts& owner_;
        QColor pen_;
        QTransform transform_;
    };

    QSize size_;
    // Keeps only a reference to its owner when built, so it can come before the list below it.
    mutable Engine engine_;
    std::vector<Text> texts_;
};

} // namespace lumo::testing
