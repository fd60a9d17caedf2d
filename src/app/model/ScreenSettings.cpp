/*
 * Puts the screen's group before each key, so "tab" on a screen named "board" is stored as
 * "screens/board/tab". The settings object is held by reference and must outlive this one.
 */
#include "app/model/ScreenSettings.h"

#include <QSettings>

namespace lumo {

ScreenSettings::ScreenSettings(QSettings& defaults, QString screen)
    : defaults_(defaults), group_(QStringLiteral("screens/") + screen) {}

QVariant ScreenSettings::value(const QString& key, const QVariant& fallback) const {
    return defaults_.value(path(key), fallback);
}

void ScreenSettings::setValue(const QString& key, const QVariant& value) {
    defaults_.setValue(path(key), value);
}

void ScreenSettings::remove(const QString& key) {
    defaults_.remove(path(key));
}

QString ScreenSettings::path(const QString& key) const {
    return group_ + QLatin1Char('/') + key;
}

} // namespace lumo
