#include "ui/toolkit/event_guard.h"

#include "ui/toolkit/dialogs.h"

#include <exception>
#include <utility>
#include <vector>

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

struct BeforeHandler {
    const void* owner;
    std::function<void()> work;
};

std::vector<BeforeHandler>& BeforeHandlers()
{
    static std::vector<BeforeHandler> registered;
    return registered;
}

void RunBeforeHandlers()
{
    // Copied first: the work may register or unregister while it runs.
    const std::vector<BeforeHandler> registered = BeforeHandlers();
    for (const BeforeHandler& entry : registered)
        if (entry.work)
            entry.work();
}

} // namespace

void RegisterBeforeHandler(const void* owner, std::function<void()> work)
{
    UnregisterBeforeHandler(owner);
    BeforeHandlers().push_back(BeforeHandler{owner, std::move(work)});
}

void UnregisterBeforeHandler(const void* owner)
{
    auto& registered = BeforeHandlers();
    for (auto it = registered.begin(); it != registered.end();)
        it = it->owner == owner ? registered.erase(it) : it + 1;
}

bool RunGuarded(const std::function<void()>& handler) noexcept
{
    if (!handler)
        return true;
    try {
        RunBeforeHandlers();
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
