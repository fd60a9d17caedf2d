#pragma once

#include "app/model/ModelField.h"

#include <QObject>

namespace lumo {

// A part of the window's model whose fields each announce their change through `changed`: a concern
// (its own fields, which a view of the concern observes here, and which the AppModel forwards as its
// own), or the AppModel itself. Screens read a concern and call its operations; only the model's
// operations (and the staging of pictures and tests) write it. A write first compares: an equal value
// is stored silently; `replace` announces every write, for values without equality.
class ConcernModel : public QObject {
    Q_OBJECT
public:
    explicit ConcernModel(QObject* parent = nullptr) : QObject(parent) {}

Q_SIGNALS:
    void changed(lumo::ModelField field);

protected:
    template <typename T> void assign(T& field, T value, ModelField name) {
        if (field == value) {
            field = std::move(value);
            return;
        }
        field = std::move(value);
        Q_EMIT changed(name);
    }
    template <typename T> void replace(T& field, T value, ModelField name) {
        field = std::move(value);
        Q_EMIT changed(name);
    }
    void announce(ModelField name) { Q_EMIT changed(name); }
};

} // namespace lumo
