#pragma once
// Window tests run anywhere: with no display to talk to, they draw off
// screen. Called from each test class's initMain(), before the application
// object exists.

#include <QByteArray>
#include <QtGlobal>

inline void UseOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}
