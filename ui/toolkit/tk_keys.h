#pragma once
// Key codes of the edit fields' key-down event. The numbers are the classic
// virtual-key numbers in which the entry rules of the window are written.
// Qt's key names the symbol typed (shift+1 on a US keyboard is '!'), so the
// key event's physical key decides for the main block's digit and separator
// keys where the platform gives it; otherwise Qt's key is mapped by meaning,
// the keypad with its own digit and decimal codes.

#include <QChar>
#include <QtGlobal>
#include <QString>
#include <Qt>

class QKeyEvent;

namespace tessivo::tk {

namespace Key {
constexpr int None = 0;
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Alt = 18;
constexpr int Pause = 19;
constexpr int CapsLock = 20;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int Digit0 = 48; // .. Digit0 + 9 for '9'
constexpr int Digit9 = 57;
constexpr int A = 65; // .. A + 25 for 'Z'
constexpr int Z = 90;
constexpr int Numpad0 = 96; // .. Numpad0 + 9 for keypad '9'
constexpr int Numpad9 = 105;
constexpr int Multiply = 106;
constexpr int Add = 107;
constexpr int Subtract = 109; // keypad minus
constexpr int Decimal = 110;  // keypad decimal key, whatever it types
constexpr int Divide = 111;
constexpr int F1 = 112;   // .. F1 + 23 for F24
constexpr int Plus = 187; // main-block '=' / '+' key
constexpr int Comma = 188;
constexpr int Minus = 189; // main-block minus
constexpr int Period = 190;
// Every other key: no rule lets it through.
constexpr int Unmapped = 255;
} // namespace Key

int KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers);
// The code of the key pressed, whatever it types: where the event names the
// physical key (an X keycode, a Windows key code), the main block's digit,
// comma, full-stop, minus and equals keys are known by it, so a shifted
// digit key is still its digit.
int KeyCodeOf(const QKeyEvent& event);
// The code of a main-block key by its X keycode, or Key::None.
int KeyCodeOfKeycode(quint32 keycode);

// A digit of the main block or of the keypad.
constexpr bool IsDigitKey(int code)
{
    return (code >= Key::Digit0 && code <= Key::Digit9) || (code >= Key::Numpad0 && code <= Key::Numpad9);
}

// The numeric edit fields take no key but the always-passing ones once their
// text is this long.
constexpr int kNumericFieldMaxLength = 62;

enum class NumericKeys {
    Decimal,    // digits and one decimal separator of the user's locale
    DigitsOnly, // digits alone
};

// Key rules of the numeric edit fields. Delete, Backspace, Left, Right and
// Return always pass (the field's handler acts on Return itself); any other
// key is swallowed (set to 0) when the text is already full, and otherwise
// passes only if it is a digit or, for decimal fields, the decimal key of
// the user's separator while the text holds no separator yet. The key that
// types the other separator is always swallowed. Only the key code counts,
// never the shift state.
void FilterNumericKey(int& key, const QString& text, QChar decimalSeparator, NumericKeys kind);

// Whether a numeric field may hold `text` when it arrives whole (pasted,
// dropped): only what its keys could have typed, digits and, for decimal
// fields, one separator of the user's, no longer than the field takes keys.
bool NumericTextAllowed(const QString& text, QChar decimalSeparator, NumericKeys kind);

} // namespace tessivo::tk
