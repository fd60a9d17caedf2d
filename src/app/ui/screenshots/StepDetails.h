#pragma once

#include <QWidget>
#include <string>
#include <vector>

namespace lumo {

// A workflow step's detail lines, compact: the first plain lines for the owner, then one row per
// state with a dot and the languages in that state.
class StepDetails : public QWidget {
    Q_OBJECT
public:
    explicit StepDetails(const std::vector<std::string>& lines, QWidget* parent = nullptr);
};

} // namespace lumo
