#pragma once
// The decimal separator of the user's number format, as the front ends hand
// it to the model, the files and the plots (which take it as a value).

namespace tessivo {

char SystemDecimalSeparator();

} // namespace tessivo
