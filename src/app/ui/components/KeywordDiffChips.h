#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// A keyword field as one chip per keyword; with a field to compare with, the keywords missing from
// it (compared in the listing's language) are marked as added (green) or removed (red, struck through).
class KeywordDiffChips : public QWidget {
    Q_OBJECT
public:
    enum class Mark { added, removed };

    KeywordDiffChips(const std::string& text, const std::optional<std::string>& other, Mark mark,
                     const std::string& language, QWidget* parent = nullptr);
    // Per chip, whether it is marked.
    const std::vector<bool>& marks() const { return marks_; }

private:
    std::vector<bool> marks_;
};

} // namespace lumo
