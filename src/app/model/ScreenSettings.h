#pragma once

#include <QString>
#include <QVariant>

class QSettings;

namespace lumo {

// One screen's own settings (a chosen tab, a width, what it last showed open), kept per user in the
// user defaults, the QSettings file in the XDG config folder. Each screen has its own group, so two
// screens never share a key.
class ScreenSettings {
public:
    ScreenSettings(QSettings& defaults, QString screen);

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

private:
    QString path(const QString& key) const;

    QSettings& defaults_;
    QString group_;
};

} // namespace lumo
