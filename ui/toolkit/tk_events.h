#pragma once
// Handler types of the window's controls. Each is a plain std::function
// member of its control: assigning an empty function detaches the handler,
// assigning it back attaches it again. A control that is moved, checked or
// switched by the program calls its handler directly, so errors travel back
// to the caller; one that is operated by the user calls it through
// RunGuarded (ui/toolkit/event_guard.h).

#include <Qt>

#include <functional>

class QObject;

namespace tessivo::tk {

// Something happened to the sender.
using NotifyEvent = std::function<void(QObject* sender)>;

// A key went down. `key` is the key code of tk_keys.h; a handler that sets
// it to 0 swallows the key before the control acts on it.
using KeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;

// A mouse button went down or up at (x, y) in the sender's coordinates.
using MouseEvent =
    std::function<void(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;

// The pointer moved to (x, y); `buttons` are the buttons held down.
using MouseMoveEvent =
    std::function<void(QObject* sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y)>;

// Calls a handler the program triggered itself. The function is copied
// first, so a handler may detach or replace itself while it runs.
template <typename Handler, typename... Args>
void Fire(const Handler& handler, Args&&... args)
{
    if (!handler)
        return;
    const Handler copy = handler;
    copy(std::forward<Args>(args)...);
}

// Calls a handler for an event that came from the user; errors are shown
// and stop only this handler. Returns false when the handler failed.
bool FireGuarded(const std::function<void()>& call);

template <typename Handler, typename... Args>
bool FireFromUser(const Handler& handler, Args&&... args)
{
    if (!handler)
        return true;
    const Handler copy = handler;
    return FireGuarded([&] { copy(args...); });
}

} // namespace tessivo::tk
