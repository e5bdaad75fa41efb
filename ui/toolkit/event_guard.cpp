#include "ui/toolkit/event_guard.h"

#include "ui/toolkit/dialogs.h"

#include <exception>

namespace tessivo::ui {

namespace {

void Report(const QString& message) noexcept
{
    try {
        CurrentDialogs().ShowMessage(message);
    } catch (...) {
        // Nothing is left to report with; the event loop must go on.
    }
}

} // namespace

bool RunGuarded(const std::function<void()>& handler) noexcept
{
    if (!handler)
        return true;
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        Report(QString::fromUtf8(error.what()));
    } catch (...) {
        Report(QString::fromUtf8(kUnknownErrorMessage));
    }
    return false;
}

} // namespace tessivo::ui
