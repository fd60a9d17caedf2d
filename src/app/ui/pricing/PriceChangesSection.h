#pragma once

#include "pricing/PriceChangeImpact.h"

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace lumo {

class ExpandBox;
class ThemedLabel;

// The price changes sent for an app, one row per product and day with its units sold before and
// after; a row opens into the territories it changed. Hidden without any change. The pricing
// step embeds it and hands it the model's price change impacts whenever they change.
class PriceChangesSection : public QWidget {
    Q_OBJECT
public:
    explicit PriceChangesSection(QWidget* parent = nullptr);
    // The open row stays open while its change is still listed.
    void show(std::vector<PriceChangeImpact> impacts, bool hasVendor);

    const std::optional<std::string>& openID() const { return openID_; }
    // Opens the change's row, or closes it when it is the open one.
    void toggle(const std::string& eventID);
    // The rows, in order.
    QList<QWidget*> rows() const;
    // The open row's territories; none while no row is open.
    QWidget* detail() const { return detail_; }
    // Their place, which opens and closes with the expand spring.
    ExpandBox* detailBox() const { return detailBox_; }
    // The open detail's place of its countries without sales, when it has any.
    ExpandBox* quietBox() const;

private:
    class Row;
    class Detail;
    void rebuild();
    Row* rowOf(const std::string& eventID) const;
    void openDetail(const PriceChangeImpact& impact, bool animated);
    void closeDetail();

    std::vector<PriceChangeImpact> impacts_;
    std::optional<std::string> openID_;
    // Whether the open row lists its countries without sales: kept while that row stays open,
    // whatever else makes the section show its changes again.
    bool showQuiet_ = false;
    ThemedLabel* vendorNote_;
    QWidget* card_;
    QVBoxLayout* cardLayout_;
    QWidget* detail_ = nullptr;
    ExpandBox* detailBox_ = nullptr;
};

} // namespace lumo
