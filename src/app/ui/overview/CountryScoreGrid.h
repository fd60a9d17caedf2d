#pragma once

#include "app/model/AuditCardFigures.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

class AdaptiveGrid;

// The audit's country tiles in adaptive columns (150 to 240 px, 8 apart), painted in one widget so
// that a long list of countries costs one widget: each tile's name, score with its draft change,
// and the Rank, Covered and Beatable bars. A click on a tile hands over its country code.
class CountryScoreGrid : public QWidget {
    Q_OBJECT
public:
    explicit CountryScoreGrid(QWidget* parent = nullptr);
    ~CountryScoreGrid() override;

    void setTiles(std::vector<AuditCardFigures::Country> tiles, std::optional<std::string> selected);
    const std::vector<AuditCardFigures::Country>& tiles() const { return tiles_; }
    const std::optional<std::string>& selected() const { return selected_; }
    // The tile's place at the current width; an empty rectangle past the last tile.
    QRect tileRect(std::size_t index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked(const QString& country);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int tileHeight() const;
    QRect tileRectAt(std::size_t index, int width) const;
    std::optional<std::size_t> tileAt(const QPoint& point) const;
    void paintTile(QPainter& painter, const AuditCardFigures::Country& tile, const QRect& box) const;

    std::unique_ptr<AdaptiveGrid> columns_;
    std::vector<AuditCardFigures::Country> tiles_;
    std::optional<std::string> selected_;
    std::optional<std::size_t> hovered_;
};

} // namespace lumo
