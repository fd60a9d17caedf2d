#pragma once

#include "app/model/ModelField.h"

#include <QObject>
#include <functional>
#include <initializer_list>
#include <set>

namespace lumo {

class ConcernModel;

// Refreshes a screen in place when a model field it reads changes. However many of its fields
// change in one turn of the event loop, the refresh runs once, after them, so the screen updates
// what it shows and keeps its own state (open sections, sort, scroll) instead of being rebuilt.
// It listens to what the screen reads: the AppModel, or only the concerns it names, so a view that
// reads one or two concerns needs no AppModel. Owned by the screen (its parent), so no refresh runs
// once the screen is gone.
class ModelRefresh : public QObject {
    Q_OBJECT
public:
    ModelRefresh(const ConcernModel& source, std::initializer_list<ModelField> fields,
                 std::function<void()> refresh, QObject* owner);
    ModelRefresh(std::initializer_list<const ConcernModel*> sources, std::initializer_list<ModelField> fields,
                 std::function<void()> refresh, QObject* owner);

    // Runs the refresh now, as a screen does once it is built; a queued one is then not needed.
    void now();

private:
    void note(ModelField field);
    void run();

    std::set<ModelField> fields_;
    std::function<void()> refresh_;
    bool queued_ = false;
};

} // namespace lumo
