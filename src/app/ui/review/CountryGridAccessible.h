#pragma once

#include <QAccessibleWidget>

namespace lumo {

class CountryGridView;

// The painted country grid as assistive technology sees it: one button per tile whose name is the
// tile's texts merged, the tile in the detail pane marked selected; pressing one picks its country.
class CountryGridAccessible : public QAccessibleWidget {
public:
    explicit CountryGridAccessible(CountryGridView& grid);
    ~CountryGridAccessible() override;

    // Makes the grid's interface whenever assistive technology asks for one.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    CountryGridView& grid() const;

    // One interface per tile place, made on first use; each reads the tile now at its place.
    mutable std::vector<QAccessible::Id> tiles_;
};

} // namespace lumo
