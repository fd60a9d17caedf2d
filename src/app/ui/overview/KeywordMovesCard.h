#pragma once

#include "app/ui/components/Surfaces.h"

#include <optional>
#include <vector>

class QVBoxLayout;

namespace lumo {

struct Cycle;
class InfoTip;
class SymbolView;
struct OverviewLists;

// The keywords that moved most since the previous check, or the best-placed ones while none moved.
class KeywordMovesCard : public Card {
    Q_OBJECT
public:
    explicit KeywordMovesCard(QWidget* parent = nullptr);
    void show(const OverviewLists& lists, size_t trendPoints, const std::optional<Cycle>& cycle, double now);

private:
    ThemedLabel* title_;
    InfoTip* movesInfo_;
    InfoTip* bestInfo_;
    ThemedLabel* waitNote_;
    QWidget* noneRow_;
    SymbolView* noneSymbol_;
    ThemedLabel* none_;
    QWidget* rows_;
};

} // namespace lumo
