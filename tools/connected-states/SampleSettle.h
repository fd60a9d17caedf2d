#pragma once

namespace lumo {
class AppModel;
}

namespace lumo::sample {

// Runs the event loop until the model's work and every image download have been idle for a quarter
// of a second (a refresh may take a few turns to start the next load); false when they weren't
// within `seconds`.
bool settled(AppModel& model, int seconds);

} // namespace lumo::sample
