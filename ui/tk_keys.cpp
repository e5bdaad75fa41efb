/*
 * Turns Qt key codes and modifiers into the program's Key codes, and decides which keys a numeric
 * field accepts. Digits, letters and function keys map by offset from the first of their range,
 * the keypad modifier tells keypad digits and operators apart, and the other keys go through one
 * switch. FilterNumericKey works on the key in place and rejects a key by setting it to Key::None.
 */
#include "ui/tk_keys.h"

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
    case Qt::Key_Backspace: return Key::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Return;
    case Qt::Key_Shift: return Key::Shift;
    case Qt::Key_Control:
    // Meta and Control give the same code.
    case Qt::Key_Meta: return Key::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return Key::Alt;
    case Qt::Key_Pause: return Key::Pause;
    case Qt::Key_CapsLock: return Key::CapsLock;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    // Asterisk and slash count only on the keypad; elsewhere they are Unmapped.
    case Qt::Key_Asterisk: return keypad ? Key::Multiply : Key::Unmapped;
    case Qt::Key_Plus: return keypad ? Key::Add : Key::Plus;
    // Equal and Plus off the keypad give the same code.
    case Qt::Key_Equal: return Key::Plus;
    case Qt::Key_Minus: return keypad ? Key::Subtract : Key::Minus;
    case Qt::Key_Slash: return keypad ? Key::Divide : Key::Unmapped;
    // The keypad's decimal key types a point or a comma depending on the
    // layout; either way it is the one decimal key.
    case Qt::Key_Period: return keypad ? Key::Decimal : Key::Period;
    case Qt::Key_Comma: return keypad ? Key::Decimal : Key::Comma;
    default: return Key::Unmapped;
    }
}

int KeyCodeOf(const QKeyEvent& event)
{
    return KeyCodeOf(event.key(), event.modifiers());
}

void FilterNumericKey(int& key, const QString& text, QChar decimalSeparator, NumericKeys kind)
{
    // Editing keys and Return pass whatever the text holds, even at full length.
    if (key == Key::Delete || key == Key::Backspace || key == Key::Left || key == Key::Right
        || key == Key::Return)
        return;
    // At kNumericFieldMaxLength characters every other key is dropped, a digit too.
    if (text.size() >= kNumericFieldMaxLength) {
        key = Key::None;
        return;
    }
    if (kind == NumericKeys::Decimal) {
        int own = 0;
        int other = 0;
        // With any other separator, own stays 0, and point and comma both fall through to the
        // digit test below.
        if (decimalSeparator == QLatin1Char('.')) {
            own = Key::Period;
            other = Key::Comma;
        } else if (decimalSeparator == QLatin1Char(',')) {
            own = Key::Comma;
            other = Key::Period;
        }
        // The separator the locale does not use is refused: with '.', a Comma becomes Key::None.
        if (own != 0 && key == other) {
            key = Key::None;
            return;
        }
        // Only one separator is allowed: a second one is dropped, and the first passes without the
        // digit test.
        if (own != 0 && key == own) {
            if (text.contains(decimalSeparator))
                key = Key::None;
            return;
        }
    }
    // Integer fields, and whatever else is left, accept only digit keys.
    if (!IsDigitKey(key))
        key = Key::None;
}

} // namespace tessivo::tk
