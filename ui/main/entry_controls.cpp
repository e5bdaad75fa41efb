// The entry table's rows and the texts that say an entry's range.

#include "ui/main/entry_controls.h"

#include "session/control_rules.h"
#include "ui/toolkit/tk_trackbar.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace tessivo::ui {

const Parameter& WindowEntry::Edits() const
{
    return value ? ParameterOf(value) : ParameterOf(integerValue);
}

QString RangeBoundText(int bound, int scale, char decimalSeparator)
{
    if (scale == 1)
        return QString::number(bound);
    // The bound is shown as the single-precision quotient it always was,
    // digits of the float included.
    const float value = float(bound) / float(scale);
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::general, 10);
    std::string text(buffer, written.ptr);
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return QString::fromStdString(text);
}

QString RangeRefusalMessage(const EntryMember& member, char decimalSeparator)
{
    // The range the bar has now, said as every front end says it.
    BarStand range;
    range.minimum = member.bar->Min();
    range.maximum = member.bar->Max();
    range.position = member.bar->Position();
    return QString::fromStdString(session::RangeRefusalMessage(range, member.Scale(), decimalSeparator));
}

QString ClampSentence(const QString& caption, const QString& typed, const EntryMember& member, const QString& value,
                      char decimalSeparator)
{
    return caption + QStringLiteral(": ") + typed + QStringLiteral(" is outside ")
           + RangeBoundText(member.bar->Min(), member.Scale(), decimalSeparator) + QStringLiteral(" to ")
           + RangeBoundText(member.bar->Max(), member.Scale(), decimalSeparator) + QStringLiteral(", set to ") + value
           + QStringLiteral(".");
}

} // namespace tessivo::ui
