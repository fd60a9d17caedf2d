#pragma once

#include "research/KeywordAdvice.h"
#include "store/KeywordStatus.h"

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace lumo {

// The keyword advice as words grouped by verdict; a click on a word hands over its status. When the
// statuses cover more than one country, each word carries its country.
class AdviceList : public QWidget {
    Q_OBJECT
public:
    AdviceList(const std::vector<const KeywordStatus*>& statuses,
               const std::map<int64_t, KeywordAdvice>& advice, std::size_t limit, QWidget* parent = nullptr);

Q_SIGNALS:
    void selected(lumo::KeywordStatus status);
};

} // namespace lumo
