#pragma once
// The root of the program's own errors. Every message is the exact text the
// user sees in the window's error box. It sits below every layer, so the
// images, the model and the files all raise it (or a kind of it).

#include <stdexcept>

namespace tessivo {

class TessivoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that does not convert to a number, e.g. "\"abc\" is an invalid float".
class ConversionError : public TessivoError {
public:
    using TessivoError::TessivoError;
};

} // namespace tessivo
