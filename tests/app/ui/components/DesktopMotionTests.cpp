// The desktop's reduce-motion setting: read from a settings portal served on a private bus of the
// test's own (never the machine's desktop), followed when it changes, and overridden by
// "LUMO_REDUCE_MOTION".
#include "app/ui/components/DesktopMotion.h"
#include "app/ui/components/LiveDot.h"
#include "app/ui/components/Motion.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace lumo::testing {

// The desktop's settings portal: GNOME's animation switch, and no KDE keys.
class FakeSettingsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Starts false, so the first answered read already means reduced motion.
    bool animations = false;
    // Counts each call, the refused ones too, so a test can wait until both questions have reached
    // the portal.
    int reads = 0;

public Q_SLOTS:
    // Reached over the bus through ExportAllSlots, and run on the test's own thread while it
    // processes events.
    QDBusVariant Read(const QString& group, const QString& key) {
        ++reads;
        if (group == QLatin1String("org.gnome.desktop.interface") &&
            key == QLatin1String("enable-animations"))
            // The portal wraps the value in a variant of its own.
            return QDBusVariant(QVariant::fromValue(QDBusVariant(animations)));
        // Sending the error marks the call as answered by hand, so the empty value returned below
        // never goes out as a second reply.
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                       QStringLiteral("Requested setting not found"));
        return {};
    }

Q_SIGNALS:
    // Emitting this in a test sends it over the bus, because the object is registered with
    // ExportAllSignals.
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

namespace {

// A session bus of the test's own, ended with the test.
class PrivateBus {
public:
    // Any failure here leaves address_ empty, which running() reports, and the test then skips
    // itself instead of failing.
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return;
        // Without --nofork the daemon could detach, and killing process_ would no longer end it.
        // The address goes to standard output, where the next lines read it.
        process_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        if (!process_.waitForStarted(5000) || !process_.waitForReadyRead(5000)) return;
        // The line ends in a newline that must not become part of the address.
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    // The named connections are let go before the daemon dies, so they don't see their bus vanish.
    // With no daemon started, names_ is empty and there is no process to kill.
    ~PrivateBus() {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool running() const { return !address_.isEmpty(); }
    // The name is Qt's process-wide key for the connection, not a name on the bus. It has to be
    // unique, since a name in use would hand back the existing connection.
    QDBusConnection connect(const QString& name) {
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess process_;
    QString address_;
    QStringList names_;
};

// Lets every message `connection` sent or was sent so far arrive: the bus keeps each connection's
// messages in order, so once a question asked after them is answered, they are through.
void deliverAnswers(QDBusConnection& connection) {
    connection.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    // The answer may have come in while its receivers are still queued as events, so a few turns
    // of the loop run them.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

// Lets the bus's messages arrive until `done` holds, for at most five seconds.
template <typename Done> bool deliverUntil(Done done) {
    // For conditions that hold only once a message has crossed the bus, where no single question
    // can be waited on.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met in the very last turn still counts.
    return done();
}

TEST(DesktopMotion, FollowsThePortalsAnimationSwitch) {
    // Declared first, so it is destroyed last, after everything that talks over it.
    PrivateBus bus;
    if (!bus.running()) GTEST_SKIP() << "no dbus-daemon to serve a private bus";
    QDBusConnection desktop = bus.connect(QStringLiteral("lumo-test-desktop"));
    FakeSettingsPortal portal;
    // The object is registered before the service name is claimed, so whoever finds the name also
    // finds the object.
    ASSERT_TRUE(desktop.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    // A second connection to the same bus, so reads and signals really pass through the daemon.
    QDBusConnection window = bus.connect(QStringLiteral("lumo-test-window"));
    DesktopMotion motion(window);
    QSignalSpy changed(&motion, &DesktopMotion::changed);
    // Two reads mean only that the questions arrived; their answers may still be on the way.
    ASSERT_TRUE(deliverUntil([&] { return portal.reads == 2; })) << "both settings asked for";
    // The order matters: the first call sees the portal's replies into the bus, the second sees
    // them out to the window's connection.
    deliverAnswers(desktop);
    deliverAnswers(window);
    EXPECT_TRUE(motion.reduced()) << "animations off on the desktop";
    EXPECT_EQ(changed.count(), 1) << "the missing KDE key changes nothing";

    // The signal carries the value in one variant, while Read answers with a variant inside a
    // variant; both forms have to be understood.
    Q_EMIT portal.SettingChanged(QStringLiteral("org.gnome.desktop.interface"),
                                 QStringLiteral("enable-animations"), QDBusVariant(true));
    EXPECT_TRUE(deliverUntil([&] { return !motion.reduced(); })) << "switched on while running";
    // GNOME's switch is on by now, so a zero factor from KDE is enough by itself to reduce motion.
    Q_EMIT portal.SettingChanged(QStringLiteral("org.kde.kdeglobals.KDE"),
                                 QStringLiteral("AnimationDurationFactor"), QDBusVariant(0.0));
    EXPECT_TRUE(deliverUntil([&] { return motion.reduced(); })) << "an animation speed of zero";

    // Set while the desktop still asks for less motion, so a false result can only come from the
    // override.
    motion.setOverride(false);
    EXPECT_FALSE(motion.reduced()) << "the override wins";
}

TEST(DesktopMotion, ABusWithoutAPortalLeavesFullMotion) {
    PrivateBus bus;
    if (!bus.running()) GTEST_SKIP() << "no dbus-daemon to serve a private bus";
    // The test registers no portal on this bus, so both reads come back as errors.
    QDBusConnection window = bus.connect(QStringLiteral("lumo-test-lonely"));
    DesktopMotion motion(window);
    QSignalSpy changed(&motion, &DesktopMotion::changed);
    deliverAnswers(window);
    EXPECT_FALSE(motion.reduced()) << "two failed reads change nothing";
    EXPECT_EQ(changed.count(), 0);
}

TEST(DesktopMotion, TheEnvironmentOverridesTheDesktop) {
    // A null value stands for an unset variable and gives no override, which leaves the choice to
    // the desktop. "0" and "false" force full motion, while "yes" reduces it just as "1" does.
    const struct {
        const char* value;
        std::optional<bool> reduced;
    } cases[] = {{nullptr, std::nullopt}, {"1", true},  {"", true},
                 {"yes", true},           {"0", false}, {"false", false}};
    for (const auto& entry : cases)
        EXPECT_EQ(DesktopMotion::overrideFrom(entry.value), entry.reduced)
            << (entry.value ? entry.value : "unset");
}

TEST(DesktopMotion, ALiveDotsRingStopsAndStartsAsTheSettingChanges) {
    QWidget holder;
    auto* dot = new LiveDot(8, true, ColorToken::good, &holder);
    (new QVBoxLayout(&holder))->addWidget(dot);
    holder.show();
    // The ring is looked for as a visible direct child of the holder other than the dot, so it is
    // a sibling of the dot and not part of it.
    const auto ring = [&] {
        for (QWidget* child : holder.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != dot && child->isVisible()) return true;
        return false;
    };
    EXPECT_TRUE(ring());
    // The dot follows the one shared setting, so the override is put there and not on an instance
    // of the test's own.
    DesktopMotion::shared().setOverride(true);
    EXPECT_FALSE(dot->ringShown());
    EXPECT_FALSE(ring()) << "the ring goes the moment the desktop asks for less motion";
    // This forces full motion rather than lifting the override, so it stays in force for tests
    // that run later in the same process.
    DesktopMotion::shared().setOverride(false);
    EXPECT_TRUE(ring());
    EXPECT_FALSE(Motion::reduced());
}

} // namespace
} // namespace lumo::testing

#include "DesktopMotionTests.moc"
