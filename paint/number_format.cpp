/*
 * Returns the system locale's decimal point, or '.' unless it is one ASCII character.
 */
#include "paint/number_format.h"

#include <QLocale>

namespace tessivo {

char SystemDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    return point.size() == 1 && point[0].unicode() < 128 ? char(point[0].unicode()) : '.';
}

} // namespace tessivo
