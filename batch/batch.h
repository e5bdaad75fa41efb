#pragma once
// The command-line companion: computes what the window computes and writes
// what the window exports, with no display.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tessivo {

struct ModelState;
struct Parameter;

namespace batch {

// Sets the parameter from text in the user's number format; on refusal
// returns the message to print (naming the key and its range).
std::optional<std::string> SetParameter(ModelState& state, const std::string& name, const std::string& valueText,
                                        char decimalSeparator);

// The first result of a PSTH computation that is not a finite number, as a
// message; nothing when all are. No output of the tool ever holds one.
std::optional<std::string> FirstNonFiniteResult(const ModelState& state);

// Runs the tool with the arguments after the program name. Returns the exit
// status: 0 done, 1 a computation or a file failed, 2 the arguments were refused.
// showProgress: a progress line on err (for a terminal).
int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, char decimalSeparator,
        bool showProgress = false);

} // namespace batch
} // namespace tessivo
