#pragma once

namespace lumo {

// Whether a desktop session bus is there to ask: one named by DBUS_SESSION_BUS_ADDRESS, or one at
// its usual place in XDG_RUNTIME_DIR. Asking for a session bus that isn't there makes the D-Bus
// libraries start one of their own (dbus-launch), which outlives the program.
class SessionBus {
public:
    // The address that names no bus: the libraries then fail at once instead of starting one.
    static constexpr const char* none = "disabled:";

    static bool present();
    // Where no bus is there, names none for this process and what it starts, so nothing in it
    // (the toolkit's theme and accessibility included) starts a bus.
    static void disableWhereAbsent();
};

} // namespace lumo
