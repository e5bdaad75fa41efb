#pragma once
// The root of the program's own errors. Every message is the exact text the
// user sees in the window's error box. It lives with the images because they
// are the lowest layer and refuse misuse with it too.

#include <stdexcept>

namespace tessivo {

class TessivoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tessivo
