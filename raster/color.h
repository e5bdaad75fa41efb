/*
 * Packs three 8-bit channels into one 32-bit value, unpacks them again, and names a few common
 * colours.
 */
#pragma once
// Colour values packed as red | green << 8 | blue << 16 (so 0xff0000 is blue).

#include <cstdint>

namespace tessivo {

using Color = std::uint32_t;

constexpr Color RGBToColor(int red, int green, int blue)
{
    // Each channel is masked to its low 8 bits, so RGBToColor(256, 0, 0) gives 0 rather than
    // carrying into green.
    return Color(red & 0xff) | Color(green & 0xff) << 8 | Color(blue & 0xff) << 16;
}
constexpr int RedOf(Color c)
{
    return int(c & 0xff);
}
constexpr int GreenOf(Color c)
{
    return int((c >> 8) & 0xff);
}
constexpr int BlueOf(Color c)
{
    return int((c >> 16) & 0xff);
}

constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xffffff;
constexpr Color kRed = 0x0000ff;
constexpr Color kGreen = 0x00ff00;
constexpr Color kBlue = 0xff0000;
constexpr Color kYellow = RGBToColor(255, 255, 0);
constexpr Color kGray = RGBToColor(128, 128, 128);
constexpr Color kSilver = RGBToColor(192, 192, 192);

} // namespace tessivo
