// The page reads and writes numbers with a full stop, whatever the
// browser's language: an HTML number field's value always has one.
#include "base/decimal_text.h"

namespace tessivo {

char SystemDecimalSeparator()
{
    return '.';
}

} // namespace tessivo
