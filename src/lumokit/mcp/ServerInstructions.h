#pragma once

namespace lumo {

// The "instructions" text of the "initialize" reply: how an agent works through an app.
extern const char* const serverInstructions;

} // namespace lumo
