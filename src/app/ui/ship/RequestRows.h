#pragma once

#include <QWidget>
#include <vector>

namespace lumo {

struct UploadStep;

// The requests an upload makes, one line each (locale, what it changes, method and path), painted
// by one widget so a plan of hundreds of requests costs no widget per row.
class RequestRows : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 22;

    explicit RequestRows(QWidget* parent = nullptr);
    void setSteps(const std::vector<const UploadStep*>& steps);
    int rowCount() const { return static_cast<int>(rows_.size()); }
    QString request(int row) const { return rows_.at(static_cast<size_t>(row)).request; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Row {
        QString locale;
        QString title;
        QString request;
    };
    std::vector<Row> rows_;
};

} // namespace lumo
