// The one place the number format is taken from Qt, kept apart so that the
// decimal text itself builds without Qt (the fuzzing build compiles it alone).
#include "model/decimal_text.h"

#include <QLocale>

namespace tessivo {

char SystemDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    return point.size() == 1 && point[0].unicode() < 128 ? char(point[0].unicode()) : '.';
}

} // namespace tessivo
