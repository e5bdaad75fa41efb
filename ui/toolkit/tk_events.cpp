/*
 * Passes user-triggered handler calls to RunGuarded, so only this file includes event_guard.h.
 */
#include "ui/toolkit/tk_events.h"

#include "ui/toolkit/event_guard.h"

namespace tessivo::tk {

bool FireGuarded(const std::function<void()>& call)
{
    return ui::RunGuarded(call);
}

} // namespace tessivo::tk
