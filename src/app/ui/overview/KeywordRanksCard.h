#pragma once

#include "app/ui/components/Surfaces.h"

#include <vector>

namespace lumo {

struct KeywordStatus;

// Every tracked keyword in every country, grouped by its latest rank.
class KeywordRanksCard : public Card {
    Q_OBJECT
public:
    explicit KeywordRanksCard(const std::vector<KeywordStatus>& statuses, QWidget* parent = nullptr);
};

} // namespace lumo
