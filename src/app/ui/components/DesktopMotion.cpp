/*
 * Keeps one answer, reduced(), made of an optional override and two flags learned from the
 * settings portal over D-Bus. Following the portal means subscribing to its change signal and
 * reading both keys once; replies and signals alike end in apply(), which sets the flag that
 * belongs to the key. changed() goes out only when the combined answer flips, not when a flag
 * does.
 */
#include "app/ui/components/DesktopMotion.h"

#include "base/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <cstdlib>
#include <string_view>

namespace lumo {

namespace {

const QString desktopPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString desktopPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString desktopSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString gnomeInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeAnimationsKey = QStringLiteral("enable-animations");
const QString kdeGlobalsGroup = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kdeAnimationSpeedKey = QStringLiteral("AnimationDurationFactor");

} // namespace

DesktopMotion& DesktopMotion::shared() {
    // Made on the first call and never deleted, so references to it hold until the program ends.
    static DesktopMotion* motion = [] {
        auto* made = new DesktopMotion(overrideFrom(std::getenv("LUMO_REDUCE_MOTION")));
        // With an override from the environment the bus is never followed, so both flags stay
        // false.
        if (!made->override_ && QCoreApplication::instance() && SessionBus::present())
            made->follow(QDBusConnection::sessionBus());
        return made;
    }();
    return *motion;
}

DesktopMotion::DesktopMotion(std::optional<bool> override) : override_(override) {}

DesktopMotion::DesktopMotion(const QDBusConnection& bus, QObject* parent) : QObject(parent) {
    follow(bus);
}

std::optional<bool> DesktopMotion::overrideFrom(const char* value) {
    if (!value) return std::nullopt;
    const std::string_view text(value);
    // Only these two exact spellings ask for full motion: "1" gives reduced, and so does "no".
    return !(text == "0" || text == "false");
}

bool DesktopMotion::reduced() const {
    // An override wins even when it says false; without one, either flag is enough.
    return override_.value_or(animationsOff_ || speedZero_);
}

void DesktopMotion::setOverride(std::optional<bool> reduced) {
    // Setting an override that matches what the desktop already says changes nothing for
    // listeners, so it stays silent.
    const bool before = this->reduced();
    override_ = reduced;
    if (before != this->reduced()) Q_EMIT changed();
}

void DesktopMotion::follow(const QDBusConnection& bus) {
    if (!bus.isConnected()) return;
    // The slot's argument types are found by name, so the variant's type must be known by its name.
    qRegisterMetaType<QDBusVariant>("QDBusVariant");
    // Subscribed before the reads below, so a change made while they are under way is still heard.
    QDBusConnection(bus).connect(desktopPortalService, desktopPortalPath, desktopSettingsInterface,
                                 QStringLiteral("SettingChanged"), this,
                                 SLOT(settingChanged(QString, QString, QDBusVariant)));
    // Both desktops' keys are asked for, whichever desktop is running; the reply to each is
    // handled on its own.
    for (const auto& [group, key] : {std::pair{gnomeInterfaceGroup, gnomeAnimationsKey},
                                     std::pair{kdeGlobalsGroup, kdeAnimationSpeedKey}}) {
        QDBusMessage read = QDBusMessage::createMethodCall(desktopPortalService, desktopPortalPath,
                                                           desktopSettingsInterface, QStringLiteral("Read"));
        read << group << key;
        // Asynchronous, so that a slow portal never holds up the window; a key the desktop doesn't
        // keep answers with an error and changes nothing.
        auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(read, 5000), this);
        // The group and key are captured by copy, because the loop's pairs are gone by the time
        // the reply arrives.
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
            watcher->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *watcher;
            if (!reply.isError()) apply(group, key, reply.value().variant());
        });
    }
}

void DesktopMotion::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    apply(group, key, value.variant());
}

void DesktopMotion::apply(const QString& group, const QString& key, QVariant value) {
    // The portal's Read wraps the value in one variant more than its signal does.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    // Taken before either flag moves. If animations are already off and the speed then drops to
    // zero, the answer is true both times and no signal goes out.
    const bool before = reduced();
    bool readable = false;
    // The GNOME switch must be a real boolean, while the KDE factor may be anything that converts
    // to a number. Any other key or type returns without touching the flags.
    if (group == gnomeInterfaceGroup && key == gnomeAnimationsKey && value.typeId() == QMetaType::Bool)
        animationsOff_ = !value.toBool();
    else if (const double speed = value.toDouble(&readable);
             group == kdeGlobalsGroup && key == kdeAnimationSpeedKey && readable)
        speedZero_ = speed == 0;
    else
        return;
    if (before != reduced()) Q_EMIT changed();
}

} // namespace lumo
