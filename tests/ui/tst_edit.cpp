// Edit fields: key codes, the numeric key rules, swallowed keys, and when
// the focus handlers run.

#include "ui_test_env.h"
#include "fake_dialogs.h"

#include "model/errors.h"
#include "ui/toolkit/tk_edit.h"
#include "ui/toolkit/tk_keys.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>

using namespace tessivo::tk;

// Lets NumericKeys travel in QVariant, so the data functions can declare columns of that type and
// the tests can QFETCH them.
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(tessivo::tk::NumericKeys)

namespace {

// Two edit fields in a window, both recording their focus handlers.
class TwoFields : public QWidget {
public:
    // The layout is parented to the window, so both fields belong to it. The object names are what
    // the focus handlers write into the log, so a log entry shows which field it came from.
    TwoFields()
    {
        auto* layout = new QVBoxLayout(this);
        first = new Edit;
        second = new Edit;
        first->setObjectName("first");
        second->setObjectName("second");
        layout->addWidget(first);
        layout->addWidget(second);
        // Every enter or exit of either field appends "enter <name>" or "exit <name>" to log in
        // the order the handlers run. The lambdas capture this and the field, so the window must
        // outlive any focus change of its fields.
        for (Edit* edit : {first, second}) {
            edit->OnEnter = [this, edit](QObject*) { log << "enter " + edit->objectName(); };
            edit->OnExit = [this, edit](QObject*) { log << "exit " + edit->objectName(); };
        }
        resize(300, 120);
    }
    // Returns false if the window never becomes active within QTest's timeout. Callers QVERIFY it
    // because focus, key and handler checks all need an active window.
    bool ShowAndActivate()
    {
        show();
        activateWindow();
        return QTest::qWaitForWindowActive(this);
    }
    // The first field filtered as a decimal number field is; each key the
    // filter is asked about is noted in `keysSeen`.
    Edit* FilteredFirst()
    {
        // The handler gets the key by reference. It records the key before filtering, so keysSeen
        // holds every key the field asked about, including those the filter turns into Key::None.
        // If the sender check fails, QCOMPARE returns from the lambda and the filter is skipped
        // for that key.
        first->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers) {
            QCOMPARE(sender, first);
            keysSeen << key;
            FilterNumericKey(key, first->Text(), QChar('.'), NumericKeys::Decimal);
        };
        first->setFocus();
        return first;
    }
    Edit* first;
    Edit* second;
    // Filled only by the enter and exit handlers, in call order; tests clear it to look at one
    // step.
    QStringList log;
    // Key codes as they were before FilterNumericKey changed them.
    QList<int> keysSeen;
};

} // namespace

// Each private slot is a test function. Each "_data" slot fills the rows for the test function of
// the same name. init and cleanup run around every function and every data row.
class TestEdit : public QObject {
    Q_OBJECT

public:
    // initMain runs inside QTEST_MAIN before the QApplication is built. That is the last point
    // where a platform choice can still take effect.
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    // A fresh set of fake dialogs is made before every test and every data row. So each case
    // starts with an empty messages list, and anything a field shows through the dialogs can be
    // compared afterwards.
    void init() { dialogs_ = std::make_unique<InstalledFakeDialogs>(); }
    void cleanup() { dialogs_.reset(); }

    void keyCode_data();
    void keyCode();
    void keyCodeOfThePhysicalKey_data();
    void keyCodeOfThePhysicalKey();
    void numericKeyFilter_data();
    void numericKeyFilter();
    void shiftedDigitKeysReachTheField();

    void swallowedKeysNeverReachTheField();
    void editingKeysActOnTheField_data();
    void editingKeysActOnTheField();
    void numericTextAllowed_data();
    void numericTextAllowed();
    void swallowedTabKeepsTheFocus();
    void failedKeyHandlerSwallowsItsKey();

    void enterAndExitFollowTheFocus();
    void windowActivationRunsNeitherEnterNorExit();
    void exitHandlerCanTakeTheFocusBack_data();
    void exitHandlerCanTakeTheFocusBack();

private:
    // Owns the fake dialogs for the length of one test function or data row; reset in cleanup.
    std::unique_ptr<InstalledFakeDialogs> dialogs_;
};

// ---------------------------------------------------------------- key codes

void TestEdit::keyCode_data()
{
    // Each row gives a Qt key, its modifiers, and the code KeyCodeOf must return.
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("code");

    // A default-constructed flag set, meaning no modifier.
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // Navigation and editing keys map to the named Key constants. The keypad modifier does not
    // change them, as the "keypad Left" row shows: with num lock off the keypad arrow gives plain
    // Left. Keypad Enter becomes Return.
    QTest::addRow("Delete") << int(Qt::Key_Delete) << none << Key::Delete;
    QTest::addRow("Backspace") << int(Qt::Key_Backspace) << none << Key::Backspace;
    QTest::addRow("Left") << int(Qt::Key_Left) << none << Key::Left;
    QTest::addRow("Right") << int(Qt::Key_Right) << none << Key::Right;
    QTest::addRow("keypad Left (num lock off)") << int(Qt::Key_Left) << keypad << Key::Left;
    QTest::addRow("Return") << int(Qt::Key_Return) << none << Key::Return;
    QTest::addRow("keypad Enter") << int(Qt::Key_Enter) << keypad << Key::Return;
    // Digit keys map to their character code, for example '0' to 48 and '9' to 57. Shift does not
    // change this. Keypad digits use their own range, 96 to 105, so a filter can tell them from
    // the top-row digits.
    QTest::addRow("0") << int(Qt::Key_0) << none << 48;
    QTest::addRow("9") << int(Qt::Key_9) << none << 57;
    QTest::addRow("shift 5 on a layout that types 5 shifted")
        << int(Qt::Key_5) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 53;
    QTest::addRow("keypad 0") << int(Qt::Key_0) << keypad << 96;
    QTest::addRow("keypad 9") << int(Qt::Key_9) << keypad << 105;
    // The plain full stop and comma give 190 and 188. On the keypad both give Key::Decimal,
    // whichever character the keypad sends.
    QTest::addRow("full stop") << int(Qt::Key_Period) << none << 190;
    QTest::addRow("comma") << int(Qt::Key_Comma) << none << 188;
    QTest::addRow("keypad decimal as point") << int(Qt::Key_Period) << keypad << Key::Decimal;
    QTest::addRow("keypad decimal as comma") << int(Qt::Key_Comma) << keypad << Key::Decimal;
    // The main-row minus and the keypad minus stay apart: Key::Minus versus Key::Subtract.
    QTest::addRow("minus") << int(Qt::Key_Minus) << none << Key::Minus;
    QTest::addRow("keypad minus") << int(Qt::Key_Minus) << keypad << Key::Subtract;
    // Letters map to their uppercase code, and Control does not change it: Ctrl+Z still gives 90.
    QTest::addRow("letter a") << int(Qt::Key_A) << none << 65;
    QTest::addRow("letter z with control") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ControlModifier) << 90;
    QTest::addRow("Home") << int(Qt::Key_Home) << none << Key::Home;
    QTest::addRow("End") << int(Qt::Key_End) << none << Key::End;
    QTest::addRow("Up") << int(Qt::Key_Up) << none << Key::Up;
    QTest::addRow("Down") << int(Qt::Key_Down) << none << Key::Down;
    QTest::addRow("Tab") << int(Qt::Key_Tab) << none << Key::Tab;
    // Backtab arrives with Shift and still maps to Key::Tab; only the modifier shows the
    // direction.
    QTest::addRow("Backtab") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << Key::Tab;
    QTest::addRow("Escape") << int(Qt::Key_Escape) << none << Key::Escape;
    QTest::addRow("F1") << int(Qt::Key_F1) << none << 112;
    // A symbol that no key code can be derived from without a physical keycode, such as '!' or
    // 'é', gives Key::Unmapped.
    QTest::addRow("exclamation mark (shift 1 on US)")
        << int(Qt::Key_Exclam) << Qt::KeyboardModifiers(Qt::ShiftModifier) << Key::Unmapped;
    QTest::addRow("e acute") << int(Qt::Key_Eacute) << none << Key::Unmapped;
}

void TestEdit::keyCode()
{
    QFETCH(int, qtKey);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, code);
    QCOMPARE(KeyCodeOf(qtKey, modifiers), code);
}

// A key event as an X session delivers it: Qt's key is the symbol typed, the
// scan code the X keycode of the key pressed.
void TestEdit::keyCodeOfThePhysicalKey_data()
{
    // Each row adds the X keycode and the text the press produced.
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<uint>("keycode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");

    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // A nonzero keycode decides the result over the symbol. Keycode 10 gives 49 whether it typed
    // "1", "!" on US or "&" on AZERTY. Keycode 12 gives 51 even when it typed a pound sign.
    QTest::addRow("1") << int(Qt::Key_1) << none << 10u << "1" << 49;
    QTest::addRow("shift 1 on US types !") << int(Qt::Key_Exclam) << shift << 10u << "!" << 49;
    QTest::addRow("shift 9 on US types (") << int(Qt::Key_ParenLeft) << shift << 18u << "(" << 57;
    QTest::addRow("shift 0 on US types )") << int(Qt::Key_ParenRight) << shift << 19u << ")" << 48;
    QTest::addRow("shift 3 on UK types pound") << int(Qt::Key_sterling) << shift << 12u << "\u00a3" << 51;
    QTest::addRow("1 key on AZERTY types &") << int(Qt::Key_Ampersand) << none << 10u << "&" << 49;
    // Shifted punctuation maps back to its unshifted key: ">" gives Key::Period, "<" gives
    // Key::Comma and "_" gives Key::Minus.
    QTest::addRow("shift full stop types >") << int(Qt::Key_Greater) << shift << 60u << ">" << Key::Period;
    QTest::addRow("shift comma types <") << int(Qt::Key_Less) << shift << 59u << "<" << Key::Comma;
    QTest::addRow("shift minus types _") << int(Qt::Key_Underscore) << shift << 20u << "_" << Key::Minus;
    // Keypad 1 with num lock gives 97, inside the keypad digit range. Without num lock, Qt reports
    // End with empty text from the same keycode 87, and the code follows End.
    QTest::addRow("keypad 1 with num lock") << int(Qt::Key_1) << keypad << 87u << "1" << 97;
    QTest::addRow("keypad 1 without num lock") << int(Qt::Key_End) << keypad << 87u << "" << Key::End;
    QTest::addRow("letter q") << int(Qt::Key_Q) << none << 24u << "q" << 81;
    QTest::addRow("Tab") << int(Qt::Key_Tab) << none << 23u << "\t" << Key::Tab;
    // With keycode 0 there is no physical key to use, so the result falls back to the symbol, and
    // '!' is unmapped as in keyCode.
    QTest::addRow("no keycode: the symbol decides") << int(Qt::Key_Exclam) << shift << 0u << "!" << Key::Unmapped;
}

void TestEdit::keyCodeOfThePhysicalKey()
{
    QFETCH(int, qtKey);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(uint, keycode);
    QFETCH(QString, text);
    QFETCH(int, code);
    // Arguments after the modifiers: native scan code = keycode, native virtual key = 0, native
    // modifiers = 0, then the text.
    const QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, keycode, 0, 0, text);
    QCOMPARE(KeyCodeOf(event), code);
}

// ---------------------------------------------------------------- numeric rules

void TestEdit::numericKeyFilter_data()
{
    // Each row gives the key code, the field's current text, the locale's decimal separator, the
    // field kind, and whether the key survives the filter.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<NumericKeys>("kind");
    QTest::addColumn<bool>("passes");

    const QChar point('.');
    const QChar comma(',');
    const auto decimal = NumericKeys::Decimal;
    const auto digits = NumericKeys::DigitsOnly;
    // The rows below put the limit at 62 characters. A 61-character text takes one more digit; a
    // 62-character text refuses a 63rd. Backspace and Delete still pass on a full field.
    const QString full(62, '1');
    const QString almostFull(61, '1');

    QTest::addRow("digit") << 53 << "12" << point << decimal << true;
    QTest::addRow("keypad digit") << 101 << "12" << point << decimal << true;
    // A separator key passes only if it matches the locale separator and the text has none yet. So
    // "." into "12" passes, "." into "1.2" is refused, and "," under a point locale is refused.
    QTest::addRow("first point, point locale") << Key::Period << "12" << point << decimal << true;
    QTest::addRow("second point, point locale") << Key::Period << "1.2" << point << decimal << false;
    QTest::addRow("comma, point locale") << Key::Comma << "12" << point << decimal << false;
    QTest::addRow("first comma, comma locale") << Key::Comma << "12" << comma << decimal << true;
    QTest::addRow("second comma, comma locale") << Key::Comma << "1,2" << comma << decimal << false;
    QTest::addRow("point, comma locale") << Key::Period << "12" << comma << decimal << false;
    // The keypad decimal key is refused even under a point locale.
    QTest::addRow("keypad decimal") << Key::Decimal << "12" << point << decimal << false;
    // Minus in either form, letters, Home, Up, Tab, Escape and unmapped symbols are all refused.
    // Delete, Backspace, Left, Right and Return pass.
    QTest::addRow("minus") << Key::Minus << "" << point << decimal << false;
    QTest::addRow("keypad minus") << Key::Subtract << "" << point << decimal << false;
    QTest::addRow("letter") << 65 << "" << point << decimal << false;
    QTest::addRow("Home") << Key::Home << "12" << point << decimal << false;
    QTest::addRow("Up") << Key::Up << "12" << point << decimal << false;
    QTest::addRow("Tab") << Key::Tab << "12" << point << decimal << false;
    QTest::addRow("Escape") << Key::Escape << "12" << point << decimal << false;
    QTest::addRow("unmapped symbol") << Key::Unmapped << "12" << point << decimal << false;
    QTest::addRow("Delete") << Key::Delete << "12" << point << decimal << true;
    QTest::addRow("Backspace") << Key::Backspace << "12" << point << decimal << true;
    QTest::addRow("Left") << Key::Left << "12" << point << decimal << true;
    QTest::addRow("Right") << Key::Right << "12" << point << decimal << true;
    QTest::addRow("Return") << Key::Return << "12" << point << decimal << true;
    QTest::addRow("62nd character") << 49 << almostFull << point << decimal << true;
    QTest::addRow("63rd character") << 49 << full << point << decimal << false;
    QTest::addRow("Backspace on a full field") << Key::Backspace << full << point << decimal << true;
    QTest::addRow("Delete on a full field") << Key::Delete << full << point << decimal << true;
    // DigitsOnly refuses every separator key, even the locale's own, but still lets Return
    // through.
    QTest::addRow("digits only: digit") << 48 << "" << point << digits << true;
    QTest::addRow("digits only: point") << Key::Period << "" << point << digits << false;
    QTest::addRow("digits only: comma under comma locale") << Key::Comma << "" << comma << digits << false;
    QTest::addRow("digits only: Return") << Key::Return << "4" << point << digits << true;
    // With an apostrophe as separator, the point key counts as neither digit nor separator and is
    // refused.
    QTest::addRow("other separator locale: point is no digit") << Key::Period << "1" << QChar('\'') << decimal << false;
}

void TestEdit::numericKeyFilter()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(NumericKeys, kind);
    QFETCH(bool, passes);

    // FilterNumericKey edits the key in place, so it works on a copy. A key that passes must come
    // back unchanged; a refused key becomes Key::None.
    int filtered = key;
    FilterNumericKey(filtered, text, separator, kind);
    QCOMPARE(filtered, passes ? key : Key::None);
}

// ---------------------------------------------------------------- swallowed keys

void TestEdit::swallowedKeysNeverReachTheField()
{
    // Trace of "1a.2.-3": 1 passes; a is swallowed; the first "." passes; 2 passes; the second "."
    // is refused because the text now holds a point; "-" is swallowed; 3 passes. That gives
    // "1.23". Keypad 7 reaches the filter as 103, which is 96 plus 7.
    TwoFields window;
    QVERIFY(window.ShowAndActivate());
    Edit* edit = window.FilteredFirst();
    const QList<int>& seen = window.keysSeen;
    QTest::keyClicks(edit, "1a.2.-3");
    QCOMPARE(edit->Text(), QString("1.23"));
    QTest::keyClick(edit, Qt::Key_7, Qt::KeypadModifier);
    QCOMPARE(edit->Text(), QString("1.237"));
    // Backspace drops the 7. Left moves the cursor in front of the 3, and Delete removes it,
    // leaving "1.2".
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->Text(), QString("1.2"));
    // A chord that types nothing is the field's own: select-all, then a
    // digit replaces the text.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_4);
    QCOMPARE(edit->Text(), QString("4"));
    // The first seven keys seen are the seven typed characters in order, swallowed ones included.
    // This shows the filter is asked before the text changes.
    QCOMPARE(seen.mid(0, 7), (QList<int>{49, 65, 190, 50, 190, Key::Minus, 51}));
    QCOMPARE(seen.at(7), 103);
    QCOMPARE(seen.count(Key::A), 1); // the typed "a", not the chord
}

// Keys that move, select or use the clipboard act as in any text field and
// never reach the key handler; what they edit keeps to the filter's rules
// (a paste that would make text the keys could not type is refused whole).
void TestEdit::editingKeysActOnTheField_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QList<int>>("keys"); // key, modifiers, key, modifiers, ...
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    // Modifiers are stored as ints so one QList<int> can carry key and modifier pairs.
    const int ctrl = int(Qt::ControlModifier);
    const int shift = int(Qt::ShiftModifier);
    const int none = 0;
    // Cursor at 2; Home moves it to 0, so "99" goes in front: "9910". End from 0 appends: "105".
    QTest::addRow("Home, then typing") << "10" << 2 << "" << QList<int>{Qt::Key_Home, none} << "99"
                                       << "9910";
    QTest::addRow("End, then typing") << "10" << 0 << "" << QList<int>{Qt::Key_End, none} << "5"
                                      << "105";
    QTest::addRow("Ctrl+A replaces") << "10" << 1 << "" << QList<int>{Qt::Key_A, ctrl} << "99"
                                     << "99";
    // From cursor 2, Shift+Home selects "12" and the typed "9" replaces it, giving "934". Two
    // Shift+Left presses from 4 select "34", which becomes "7".
    QTest::addRow("Shift+Home selects") << "1234" << 2 << "" << QList<int>{Qt::Key_Home, shift} << "9"
                                        << "934";
    QTest::addRow("Shift+Left selects") << "1234" << 4 << "" << QList<int>{Qt::Key_Left, shift, Qt::Key_Left, shift}
                                        << "7"
                                        << "127";
    // Shift+Left selects the "4", Ctrl+X moves it to the clipboard, replacing the empty row value,
    // and Home then Ctrl+V puts it first: "4123".
    QTest::addRow("cut and paste back") << "1234" << 4 << "" << QList<int>{Qt::Key_Left, shift, Qt::Key_X, ctrl,
                                                                           Qt::Key_Home, none,  Qt::Key_V, ctrl}
                                        << ""
                                        << "4123";
    QTest::addRow("paste a number over the selection")
        << "10" << 0 << "2.5" << QList<int>{Qt::Key_A, ctrl, Qt::Key_V, ctrl} << ""
        << "2.5";
    // The pasted " 42\n" is trimmed to "42" before the check.
    QTest::addRow("paste trims a line end") << "" << 0 << " 42\n"
                                            << QList<int>{Qt::Key_V, ctrl} << ""
                                            << "42";
    // Each refused paste leaves the text as it was. "-5" holds a minus. "0.5" after "1.5" would
    // add a second point. "1e3" holds a letter. 60 plus 3 characters would pass the 62 limit.
    QTest::addRow("paste of a minus refused") << "10" << 2 << "-5" << QList<int>{Qt::Key_V, ctrl} << ""
                                              << "10";
    QTest::addRow("paste of a second separator refused") << "1.5" << 3 << "0.5" << QList<int>{Qt::Key_V, ctrl} << ""
                                                         << "1.5";
    QTest::addRow("paste of letters refused") << "1" << 1 << "1e3" << QList<int>{Qt::Key_V, ctrl} << ""
                                              << "1";
    QTest::addRow("paste past the length refused")
        << QString(60, '1') << 60 << "123" << QList<int>{Qt::Key_V, ctrl} << "" << QString(60, '1');
    QTest::addRow("Shift+Insert pastes") << "" << 0 << "7" << QList<int>{Qt::Key_Insert, shift} << ""
                                         << "7";
    // Backspace removes the 2, and Ctrl+Z brings back "12".
    QTest::addRow("undo") << "12" << 2 << "" << QList<int>{Qt::Key_Backspace, none, Qt::Key_Z, ctrl} << ""
                          << "12";
}

void TestEdit::editingKeysActOnTheField()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, clipboard);
    QFETCH(QList<int>, keys);
    QFETCH(QString, typed);
    QFETCH(QString, after);

    TwoFields window;
    QVERIFY(window.ShowAndActivate());
    Edit* edit = window.FilteredFirst();
    const QList<int>& seen = window.keysSeen;
    // Whole-text edits such as pastes are judged by this predicate, using the same separator and
    // kind as the key filter, so both paths keep to one rule.
    edit->AcceptsText = [](const QString& text) { return NumericTextAllowed(text, QChar('.'), NumericKeys::Decimal); };
    edit->setText(before);
    edit->setCursorPosition(cursor);
    QApplication::clipboard()->setText(clipboard);
    // Keys are taken in pairs. The i + 1 < size guard stops before a trailing entry that has no
    // modifier.
    for (int i = 0; i + 1 < keys.size(); i += 2)
        QTest::keyClick(edit, Qt::Key(keys[i]), Qt::KeyboardModifiers(keys[i + 1]));
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->Text(), after);
    // Only the typed characters, Backspace and the modifier keys pressed on
    // their own went through the handler.
    for (int key : seen)
        QVERIFY2(IsDigitKey(key) || key == Key::Backspace || key == Key::Shift || key == Key::Control,
                 qPrintable(QString::number(key)));
}

void TestEdit::numericTextAllowed_data()
{
    // The whole-text rule: the empty text is allowed; at most one separator, and only the
    // locale's; no minus, exponent or space; at most 62 characters.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<NumericKeys>("kind");
    QTest::addColumn<bool>("allowed");

    const auto decimal = NumericKeys::Decimal;
    const auto digits = NumericKeys::DigitsOnly;
    QTest::addRow("empty") << "" << QChar('.') << decimal << true;
    QTest::addRow("one point") << "0.25" << QChar('.') << decimal << true;
    QTest::addRow("two points") << "0.2.5" << QChar('.') << decimal << false;
    QTest::addRow("comma under a point") << "0,25" << QChar('.') << decimal << false;
    QTest::addRow("comma under a comma") << "0,25" << QChar(',') << decimal << true;
    QTest::addRow("point, digits only") << "1.5" << QChar('.') << digits << false;
    QTest::addRow("minus") << "-1" << QChar('.') << decimal << false;
    QTest::addRow("exponent") << "1e5" << QChar('.') << decimal << false;
    QTest::addRow("space") << "1 5" << QChar('.') << decimal << false;
    QTest::addRow("62 digits") << QString(62, '9') << QChar('.') << decimal << true;
    QTest::addRow("63 digits") << QString(63, '9') << QChar('.') << decimal << false;
}

void TestEdit::numericTextAllowed()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(NumericKeys, kind);
    QFETCH(bool, allowed);
    QCOMPARE(NumericTextAllowed(text, separator, kind), allowed);
}

// The filter looks at the key only: a shifted digit key passes and its
// symbol reaches the field, where the conversion will refuse it.
void TestEdit::shiftedDigitKeysReachTheField()
{
    // Hand-built events carry X keycodes, as in keyCodeOfThePhysicalKey. sendEvent delivers them
    // straight to the field with those keycodes.
    TwoFields window;
    QVERIFY(window.ShowAndActivate());
    Edit* edit = window.FilteredFirst();
    const QList<int>& seen = window.keysSeen;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        quint32 keycode;
        const char* text;
    } presses[] = {
        {Qt::Key_1, {}, 10, "1"},
        {Qt::Key_Exclam, Qt::ShiftModifier, 10, "!"},
        {Qt::Key_Greater, Qt::ShiftModifier, 60, ">"},
        {Qt::Key_Less, Qt::ShiftModifier, 59, "<"},
        {Qt::Key_Underscore, Qt::ShiftModifier, 20, "_"},
        {Qt::Key_At, Qt::ShiftModifier, 11, "@"},
    };
    for (const auto& p : presses) {
        QKeyEvent press(QEvent::KeyPress, p.key, p.modifiers, p.keycode, 0, 0, QString::fromLatin1(p.text));
        QApplication::sendEvent(edit, &press);
    }
    // "1" and "!" both give 49. ">" gives Key::Period and passes as the first separator. "<" gives
    // Key::Comma and "_" gives Key::Minus, both refused under the point locale. "@" on keycode 11
    // gives 50. The text keeps the symbols of the keys that passed: "1!>@".
    QCOMPARE(seen, (QList<int>{49, 49, Key::Period, Key::Comma, Key::Minus, 50}));
    QCOMPARE(edit->Text(), QString("1!>@"));
}

void TestEdit::swallowedTabKeepsTheFocus()
{
    TwoFields window;
    QVERIFY(window.ShowAndActivate());
    window.first->setFocus();
    QTRY_VERIFY(window.first->hasFocus());
    // Captured by reference, so flipping it changes what the next Tab does. The first Tab is set
    // to Key::None and the focus stays. The second passes, and the focus moves on. This shows that
    // Tab goes through the key handler before any focus change.
    bool swallowTab = true;
    window.first->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Key::Tab && swallowTab)
            key = Key::None;
    };
    QTest::keyClick(window.first, Qt::Key_Tab);
    QVERIFY(window.first->hasFocus());
    swallowTab = false;
    QTest::keyClick(window.first, Qt::Key_Tab);
    QVERIFY(window.second->hasFocus());
}

void TestEdit::failedKeyHandlerSwallowsItsKey()
{
    TwoFields window;
    QVERIFY(window.ShowAndActivate());
    Edit* edit = window.first;
    edit->setFocus();
    // Throwing on code 50 makes the "2" vanish: "123" becomes "13". The error's text ends up in
    // the fake dialogs' messages.
    edit->OnKeyDown = [](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == 50)
            throw tessivo::ConversionError("\"2\" is an invalid float");
    };
    QTest::keyClicks(edit, "123");
    QCOMPARE(edit->Text(), QString("13"));
    QCOMPARE(dialogs_->messages, QStringList{"\"2\" is an invalid float"});
}

// ---------------------------------------------------------------- focus handlers

void TestEdit::enterAndExitFollowTheFocus()
{
    // The first focus arrives through events after activation, so QTRY_COMPARE waits for the log.
    TwoFields window;
    QVERIFY(window.ShowAndActivate());
    // The window's first focus lands in the first field.
    QTRY_COMPARE(window.log, QStringList{"enter first"});
    QVERIFY(window.first->Entered());
    // Tab logs the exit of the old field before the enter of the new one, all before keyClick
    // returns. Afterwards the old field's Entered() is false.
    QTest::keyClick(window.first, Qt::Key_Tab);
    QCOMPARE(window.log, (QStringList{"enter first", "exit first", "enter second"}));
    QVERIFY(!window.first->Entered());
    // SetFocus runs the handlers before it returns, so the log is compared without waiting.
    window.first->SetFocus();
    QCOMPARE(window.log.mid(3), (QStringList{"exit second", "enter first"}));
}

void TestEdit::windowActivationRunsNeitherEnterNorExit()
{
    TwoFields window;
    QVERIFY(window.ShowAndActivate());
    window.first->setFocus();
    QTRY_VERIFY(window.first->hasFocus());
    // The log is emptied so only what the activation round trip does gets compared.
    window.log.clear();

    // Another window takes the activation (as a message box would) and gives it back.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(window.first->hasFocus());
    // Losing and regaining activation leaves the log empty, and the field still reports Entered().
    QCOMPARE(window.log, QStringList{});
    QVERIFY(window.first->Entered());

    // Leaving for the other field afterwards is an ordinary exit.
    window.second->SetFocus();
    QCOMPARE(window.log, (QStringList{"exit first", "enter second"}));
}

void TestEdit::exitHandlerCanTakeTheFocusBack_data()
{
    // The first row only records the message. The second also raises a real window that takes the
    // activation, as a modal box would.
    QTest::addColumn<bool>("boxTakesActivation");
    QTest::addRow("message recorded") << false;
    QTest::addRow("message in a window of its own") << true;
}

void TestEdit::exitHandlerCanTakeTheFocusBack()
{
    // A refused value keeps the user in the field: the exit handler shows a
    // message and puts the focus back. The field it was leaving for must see
    // nothing of it.
    QFETCH(bool, boxTakesActivation);
    TwoFields window;
    QVERIFY(window.ShowAndActivate());
    window.first->SetFocus();
    QTRY_VERIFY(window.first->hasFocus());
    window.log.clear();
    // Post-increment: the first exit sees 0 and refuses; every later exit sees 1 or more and is
    // let through.
    int refusals = 0;
    // This replaces the exit handler set up in the constructor, so it writes its own log line to
    // keep the log's shape.
    window.first->OnExit = [&](QObject*) {
        window.log << "exit first";
        if (refusals++ == 0) {
            // The message goes to the fakes installed by init, whose messages list is checked
            // below.
            tessivo::ui::CurrentDialogs().ShowMessage("Please enter value from 0 to 15");
            if (boxTakesActivation) {
                // What a modal box does to the focus: the window loses the
                // activation while the box is up and gets it back after.
                QWidget box;
                box.resize(120, 60);
                box.show();
                box.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&box));
                box.close();
                window.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&window));
            }
            // The handler takes the focus back and selects the text, so the refused "40" can be
            // typed over.
            window.first->SetFocus();
            window.first->SelectAll();
        }
    };
    window.first->SetText("40");
    window.second->SetFocus();

    // After the refused move, the first field has the focus with "40" selected. The log shows only
    // its own exit and re-entry. The second field was never entered.
    QVERIFY(window.first->hasFocus());
    QCOMPARE(window.first->selectedText(), QString("40"));
    QCOMPARE(window.log, (QStringList{"exit first", "enter first"}));
    QCOMPARE(dialogs_->messages, QStringList{"Please enter value from 0 to 15"});
    QVERIFY(!window.second->Entered());

    // The next attempt is let through.
    window.second->SetFocus();
    QVERIFY(window.second->hasFocus());
    QCOMPARE(window.log.mid(2), (QStringList{"exit first", "enter second"}));
}

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestEdit)
#include "tst_edit.moc"
