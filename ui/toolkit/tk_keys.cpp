#include "ui/toolkit/tk_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace tessivo::tk {

int KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? Key::Numpad0 : Key::Digit0) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return Key::A + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return Key::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return Key::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::Return;
    case Qt::Key_Shift:
        return Key::Shift;
    case Qt::Key_Control:
    case Qt::Key_Meta:
        return Key::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return Key::Alt;
    case Qt::Key_Pause:
        return Key::Pause;
    case Qt::Key_CapsLock:
        return Key::CapsLock;
    case Qt::Key_Escape:
        return Key::Escape;
    case Qt::Key_Space:
        return Key::Space;
    case Qt::Key_PageUp:
        return Key::PageUp;
    case Qt::Key_PageDown:
        return Key::PageDown;
    case Qt::Key_End:
        return Key::End;
    case Qt::Key_Home:
        return Key::Home;
    case Qt::Key_Left:
        return Key::Left;
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Right:
        return Key::Right;
    case Qt::Key_Down:
        return Key::Down;
    case Qt::Key_Insert:
        return Key::Insert;
    case Qt::Key_Delete:
        return Key::Delete;
    case Qt::Key_Asterisk:
        return keypad ? Key::Multiply : Key::Unmapped;
    case Qt::Key_Plus:
        return keypad ? Key::Add : Key::Plus;
    case Qt::Key_Equal:
        return Key::Plus;
    case Qt::Key_Minus:
        return keypad ? Key::Subtract : Key::Minus;
    case Qt::Key_Slash:
        return keypad ? Key::Divide : Key::Unmapped;
    // The keypad's decimal key types a point or a comma depending on the
    // layout; either way it is the one decimal key.
    case Qt::Key_Period:
        return keypad ? Key::Decimal : Key::Period;
    case Qt::Key_Comma:
        return keypad ? Key::Decimal : Key::Comma;
    default:
        return Key::Unmapped;
    }
}

int KeyCodeOfKeycode(quint32 keycode)
{
    // X keycodes of a PC keyboard are the evdev codes plus 8: the top row's
    // 1 .. 9 are 10 .. 18 and its 0 is 19.
    if (keycode >= 10 && keycode <= 18)
        return Key::Digit0 + 1 + int(keycode - 10);
    switch (keycode) {
    case 19:
        return Key::Digit0;
    case 20:
        return Key::Minus;
    case 21:
        return Key::Plus;
    case 59:
        return Key::Comma;
    case 60:
        return Key::Period;
    default:
        return Key::None;
    }
}

namespace {

// Platforms whose key events carry X keycodes. The offscreen platform has no
// keyboard; its key events are made by tests, which give X keycodes.
bool EventsCarryXKeycodes()
{
    static const bool carry = [] {
        const QString platform = QGuiApplication::platformName();
        return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))
               || platform == QLatin1String("offscreen");
    }();
    return carry;
}

} // namespace

int KeyCodeOf(const QKeyEvent& event)
{
    // The key pressed counts, not the symbol the layout and the shift state
    // make of it: shift+1 is the 1 key even where it types "!". The keypad
    // keeps Qt's key, since num lock decides whether it types digits at all.
    if (!event.modifiers().testFlag(Qt::KeypadModifier) && EventsCarryXKeycodes()) {
        if (const int code = KeyCodeOfKeycode(event.nativeScanCode()); code != Key::None)
            return code;
    }
#ifdef Q_OS_WIN
    // Windows hands over the key code itself.
    const quint32 virtualKey = event.nativeVirtualKey();
    if (!event.modifiers().testFlag(Qt::KeypadModifier)
        && ((virtualKey >= quint32(Key::Digit0) && virtualKey <= quint32(Key::Digit9))
            || virtualKey == quint32(Key::Comma) || virtualKey == quint32(Key::Period)))
        return int(virtualKey);
#endif
    return KeyCodeOf(event.key(), event.modifiers());
}

void FilterNumericKey(int& key, const QString& text, QChar decimalSeparator, NumericKeys kind)
{
    if (key == Key::Delete || key == Key::Backspace || key == Key::Left || key == Key::Right || key == Key::Return)
        return;
    if (text.size() >= kNumericFieldMaxLength) {
        key = Key::None;
        return;
    }
    if (kind == NumericKeys::Decimal) {
        int own = 0;
        int other = 0;
        if (decimalSeparator == QLatin1Char('.')) {
            own = Key::Period;
            other = Key::Comma;
        } else if (decimalSeparator == QLatin1Char(',')) {
            own = Key::Comma;
            other = Key::Period;
        }
        if (own != 0 && key == other) {
            key = Key::None;
            return;
        }
        if (own != 0 && key == own) {
            if (text.contains(decimalSeparator))
                key = Key::None;
            return;
        }
    }
    if (!IsDigitKey(key))
        key = Key::None;
}

bool NumericTextAllowed(const QString& text, QChar decimalSeparator, NumericKeys kind)
{
    if (text.size() > kNumericFieldMaxLength)
        return false;
    const bool separatorAllowed =
        kind == NumericKeys::Decimal && (decimalSeparator == QLatin1Char('.') || decimalSeparator == QLatin1Char(','));
    int separators = 0;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            continue;
        if (separatorAllowed && c == decimalSeparator && ++separators == 1)
            continue;
        return false;
    }
    return true;
}

} // namespace tessivo::tk
