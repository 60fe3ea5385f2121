// The framework's general event: callbacks that receive the sender and an argument object
// (empty when the event carries none). Main thread only, as qm::Event.
#pragma once

#include "platform/core/event.h"

#include <any>

namespace qm {
class Component;
}

namespace Frelo {

using EventHandler = qm::Event<qm::Component*, const std::any&>;

} // namespace Frelo
