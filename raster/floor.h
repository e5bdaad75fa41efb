#pragma once
// Pixel coordinates from real numbers.

namespace tessivo {

// Mathematical floor of a double as a signed 32-bit integer, saturating
// instead of overflowing for values outside the 32-bit range.
int Floor(double value);

} // namespace tessivo
