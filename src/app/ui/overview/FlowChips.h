#pragma once

#include <QStringList>
#include <QWidget>

namespace lumo {

// Short texts as outlined chips that wrap like words, painted in one widget.
class FlowChips : public QWidget {
    Q_OBJECT
public:
    explicit FlowChips(QStringList items, QWidget* parent = nullptr);
    const QStringList& items() const { return items_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QSize> chipSizes() const;

    QStringList items_;
};

} // namespace lumo
