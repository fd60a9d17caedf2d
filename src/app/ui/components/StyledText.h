#pragma once

#include "app/model/Tone.h"
#include "app/ui/components/Theme.h"

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class QTextLayout;

namespace lumo {

// One text made of runs, each in its own colour and weight, laid out as one paragraph: a run goes on
// right where the one before it stopped, and a wrapped line starts at the line's start whichever
// run it is in. With a line limit it shows at most that many lines, the last one cut with "…" when
// the text goes on. Runs are plain text, never markup; a screen reader hears the whole text.
class StyledText : public QWidget {
    Q_OBJECT
public:
    struct Run {
        QString text;
        ColorToken color = ColorToken::text;
        QFont::Weight weight = QFont::Normal;
        bool operator==(const Run&) const = default;
    };

    explicit StyledText(TextStyle style, QWidget* parent = nullptr);
    StyledText(TextStyle style, std::vector<Run> runs, QWidget* parent = nullptr);
    ~StyledText() override;

    void setRuns(std::vector<Run> runs);
    const std::vector<Run>& runs() const { return runs_; }
    // The runs' texts as one.
    QString text() const;
    // At most `lines` lines; 0 for as many as the text needs.
    void setLineLimit(int lines);
    // The lines as they show at the current width, joined by "\n"; a cut last line ends in "…".
    QString shownText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // As wide as the text on one line, so a layout with room keeps it whole on one line.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The lines shown at a width: the wrapped text's first lines and, when it goes on past the
    // limit, its last line cut to fit with "…".
    struct Laid;
    const Laid& laidAt(int width) const;
    void relayout();

    QFont font_;
    std::vector<Run> runs_;
    int lineLimit_ = 0;
    // The last widths laid out; every layout pass asks again for the same few.
    mutable std::array<std::shared_ptr<Laid>, 3> laid_;
    mutable size_t nextLaid_ = 0;
};

} // namespace lumo
