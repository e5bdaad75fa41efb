#pragma once
// The few numeric helpers every layer shares: pixel coordinates from real
// numbers, whole square roots and pi, each written once.

namespace tessivo {

inline constexpr double kPi = 3.141592653589793;

// Mathematical floor of a double as a signed 32-bit integer, saturating
// instead of overflowing for values outside the 32-bit range.
int Floor(double value);

// The largest m with m * m <= n, for 0 <= n < 2^62; -1 for a negative n.
// Exact where the square root of a double alone may be one off.
long long FloorSqrt(long long n);

} // namespace tessivo
