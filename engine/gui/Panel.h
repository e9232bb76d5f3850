#pragma once
// A GUI panel. Marked as blocking, it is a GUI element for the event system: a press on it
// does not reach the game (the ladder) nor the buttons it covers. Its look, if any, comes
// from an Image on the same object.
//
// Template fields: "blocking" (default false).

#include "engine/scene/Component.h"

namespace engine::gui {

class Panel final : public Component {
public:
    bool Blocking() const { return blocking_; }
    void SetBlocking(bool blocking) { blocking_ = blocking; }

    void ReadFields(const FieldReader& fields) override;

private:
    bool blocking_ = false;
};

}  // namespace engine::gui
