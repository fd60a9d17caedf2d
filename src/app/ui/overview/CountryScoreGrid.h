#pragma once

#include "app/model/overview/AuditCardFigures.h"
#include "app/ui/components/PaintedActionList.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QVariantAnimation;

namespace lumo {

class AdaptiveGrid;

// The audit's country tiles in adaptive columns (150 to 240 px, 8 apart), painted in one widget so
// that a long list of countries costs one widget: each tile's name, score with its draft change,
// and the Rank, Covered and Beatable bars. Each tile is a button: a click, or Space or Enter on the
// focused tile, hands over its country code. A new selection's fill comes in with the expand spring
// while the one before goes.
class CountryScoreGrid : public PaintedActionList {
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

    int actionCount() const override { return static_cast<int>(tiles_.size()); }
    QRect actionRect(int action) const override { return tileRect(static_cast<std::size_t>(action)); }
    QString actionName(int action) const override;
    QString actionDescription(int action) const override;
    void triggerAction(int action) override;
    std::optional<bool> actionSelected(int action) const override;
    // The tiles stand in rows of as many as fit: one Tab stop, arrow keys between them.
    std::optional<Cell> actionCell(int action) const override;
    QAccessible::Role paintedItemsRole() const override { return QAccessible::Table; }
    // The callout font a tile's country name is drawn in: smaller, down to 80 %, until it fits
    // `width`, then cut at its end.
    static QFont fittedNameFont(const QString& name, int width);

Q_SIGNALS:
    void clicked(const QString& country);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int tileHeight() const;
    QRect tileRectAt(std::size_t index, int width) const;
    std::optional<std::size_t> tileAt(const QPoint& point) const;
    void paintTile(QPainter& painter, const AuditCardFigures::Country& tile, const QRect& box) const;
    void moveSelection(std::optional<std::string> before);
    // How strongly the tile of `code` shows the selection fill, from 0 to 1.
    double selectionFill(const std::string& code) const;

    std::unique_ptr<AdaptiveGrid> columns_;
    std::vector<AuditCardFigures::Country> tiles_;
    std::optional<std::string> selected_;
    std::optional<std::string> deselected_;
    double selectionShown_ = 1;
    QPointer<QVariantAnimation> selectionMotion_;
};

} // namespace lumo
