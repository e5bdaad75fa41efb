#pragma once
// Work that must happen when a scope is left, however it is left: by its
// end, a return or an error.

#include <utility>

namespace tessivo {

template <typename Function>
class ScopeExit {
public:
    explicit ScopeExit(Function function) : function_(std::move(function)) { }
    ~ScopeExit() { function_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Function function_;
};

// Gives `target` the value `value` for the scope of the returned guard.
template <typename T>
[[nodiscard]] auto ScopedValue(T& target, T value)
{
    T saved = std::exchange(target, std::move(value));
    return ScopeExit([&target, saved = std::move(saved)]() mutable { target = std::move(saved); });
}

} // namespace tessivo
