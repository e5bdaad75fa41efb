#pragma once
// The icon the window shows in its title bar and task switcher, and the
// name of the desktop entry it belongs to. The icon's pictures are built
// into the program, so an uninstalled build shows it too.

#include <QIcon>
#include <QString>

namespace tessivo {

// Every size of the program's icon.
QIcon WindowIcon();

// The desktop entry's name without ".desktop", which is also the icon's
// name in the icon theme and the AppStream id.
QString DesktopFileName();

} // namespace tessivo
