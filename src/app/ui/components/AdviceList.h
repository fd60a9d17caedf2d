#pragma once

#include "store/KeywordStatus.h"

#include <QWidget>
#include <cstddef>
#include <vector>

namespace lumo {

class AppModel;

// The keyword advice as words grouped by verdict; a click on a word hands over its status.
class AdviceList : public QWidget {
    Q_OBJECT
public:
    AdviceList(AppModel& model, const std::vector<const KeywordStatus*>& statuses, std::size_t limit,
               QWidget* parent = nullptr);

Q_SIGNALS:
    void selected(lumo::KeywordStatus status);
};

} // namespace lumo
