#pragma once
// The three standard streams of a command-line run, and the truth about
// whether what went to standard output got there.

#include <optional>
#include <string>

namespace tessivo {

// A standard stream the program was started without (`>&-`) is held by a
// descriptor that can be neither read nor written in the right direction,
// so that no file opened later takes its number: a file the program writes
// would otherwise receive what was meant for standard output or error.
// Writes to a closed standard output then fail as they would have
// ("Bad file descriptor").
void HoldClosedStandardStreams();

// Flushes standard output (the C++ stream and the C one); the reason when
// something written to it could not be written, nothing when all of it was.
std::optional<std::string> StandardOutputFailure();

} // namespace tessivo
