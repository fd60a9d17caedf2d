#pragma once

#include <QObject>
#include <optional>

class QDBusConnection;
class QDBusVariant;

namespace lumo {

// Whether the desktop asks for less motion, read where the desktop keeps it: the settings portal's
// animation switch (GNOME's "enable-animations", KDE's animation speed of zero), followed while the
// program runs. "LUMO_REDUCE_MOTION" overrides it ("0" or "false": full motion; anything else:
// reduced), and so does setOverride; either way the desktop isn't asked.
class DesktopMotion : public QObject {
    Q_OBJECT
public:
    // The window's one reading; it asks the session bus only when one is there to ask.
    static DesktopMotion& shared();
    // Reads and follows the settings portal on `bus`.
    explicit DesktopMotion(const QDBusConnection& bus, QObject* parent = nullptr);

    bool reduced() const;
    void setOverride(std::optional<bool> reduced);
    // What a value of "LUMO_REDUCE_MOTION" says; none when unset.
    static std::optional<bool> overrideFrom(const char* value);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    explicit DesktopMotion(std::optional<bool> override);
    void follow(const QDBusConnection& bus);
    void apply(const QString& group, const QString& key, QVariant value);

    std::optional<bool> override_;
    bool animationsOff_ = false;
    bool speedZero_ = false;
};

} // namespace lumo
