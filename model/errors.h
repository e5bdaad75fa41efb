#pragma once
// The program's own error types. Every message is the exact text the user
// sees in the window's error box.

#include "base/error.h"

#include <string>

namespace tessivo {

// Arithmetic that would otherwise produce an infinity or a NaN.
class MathError : public TessivoError {
public:
    using TessivoError::TessivoError;
};

inline const char* const kDivisionByZeroMessage = "Floating point division by zero";
inline const char* const kInvalidOperationMessage = "Invalid floating point operation";

// A file that cannot be read or written; the message carries the system's reason.
class FileError : public TessivoError {
public:
    using TessivoError::TessivoError;
};

// a / b, raising the program's own error instead of producing inf or NaN.
inline double CheckedDivide(double numerator, double denominator)
{
    if (denominator == 0.0) {
        if (numerator == 0.0 || numerator != numerator)
            throw MathError(kInvalidOperationMessage);
        throw MathError(kDivisionByZeroMessage);
    }
    return numerator / denominator;
}

} // namespace tessivo
