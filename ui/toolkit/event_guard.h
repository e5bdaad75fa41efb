#pragma once
// Every event the window receives from Qt runs its handler through RunGuarded.
// An error that escapes the handler ends that handler only: its message is
// shown in a message box (through CurrentDialogs()) and the event loop goes
// on, so a failed computation never takes the program down and never lets an
// exception unwind through Qt's own frames.
//
// Handlers called by the program itself (a track bar moved from code, a
// radio button checked from code) are not guarded on their own: their errors
// travel up to the handler that moved the control, which stops there too.

#include <functional>

namespace tessivo::ui {

// Runs `handler`; returns false when it ended with an error that was shown.
bool RunGuarded(const std::function<void()>& handler) noexcept;

// The text shown for an error that is neither a std::exception nor ours.
inline constexpr const char* kUnknownErrorMessage = "Unknown error";

} // namespace tessivo::ui
