#pragma once
// Tuning curves: one averaged PSTH per value of a parameter, computed on as
// many cores as asked, with results that do not depend on how many.

#include "batch/point_pool.h"
#include "model/size_tuning.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessivo {

struct ModelState;
struct Parameter;

namespace batch {

// --sweep KEY=FROM:TO:STEP: FROM, FROM + STEP, ... up to TO.
struct SweepRange {
    const Parameter* key = nullptr;
    double from = 0;
    double to = 0;
    double step = 1;
    int count = 0;
    double ValueAt(int index) const;
};

inline constexpr int kMaximumSweepPoints = 10000;

// The keys a sweep may vary, in the order the messages list them, joined by
// `separator`; the last one by `last` instead when that is given.
std::string SweepKeyList(const std::string& separator, const std::string& last = {});

// Reads the sweep text; on refusal returns the message to print.
// Numbers on the command line have one form for every option: no blank
// around them and no '+' in front (a minus where the value may be below 0).
bool PlainNumberForm(const std::string& text);

std::optional<std::string> ParseSweep(const std::string& text, char decimalSeparator, SweepRange& range);

// Readouts of a size-tuning curve: model/size_tuning.h.
using tessivo::AnalyseSizeTuning;
using tessivo::SizeTuning;

} // namespace batch
} // namespace tessivo
