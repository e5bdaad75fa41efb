// The entry table's rows and the texts that say an entry's range.

#include "ui/main/entry_controls.h"

#include "session/control_rules.h"
#include "ui/toolkit/tk_trackbar.h"

#include <string>

namespace tessivo::ui {

const Parameter& WindowEntry::Edits() const
{
    return value ? ParameterOf(value) : ParameterOf(integerValue);
}

QString RangeBoundText(int bound, int scale, char decimalSeparator)
{
    return QString::fromStdString(session::RangeBoundText(bound, scale, decimalSeparator));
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
