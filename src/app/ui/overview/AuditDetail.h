#pragma once

#include "app/model/overview/AuditCardFigures.h"

#include <QWidget>

namespace lumo {

// One country's audit under the tiles: its figures, the fallback language, the fixes (and those
// after the drafts), the searched words the listing misses and who ranks ahead. Made for one
// country's figures; the audit card replaces it when they change.
class AuditDetail : public QWidget {
    Q_OBJECT
public:
    AuditDetail(AuditCardFigures::Country country, QWidget* parent = nullptr);
    const AuditCardFigures::Country& country() const { return country_; }

private:
    void addFixSection(const QString& title, const std::vector<AuditCardFigures::FixLine>& fixes);
    void addSectionLabel(const QString& title);

    AuditCardFigures::Country country_;
};

} // namespace lumo
