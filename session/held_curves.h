#pragma once
// Tuning curves held for comparison: up to six, each with the parameters it
// was computed with and a style (colour and line) of its own, a legend that
// says in a few words what differed from the parameters now ("OFF centre",
// "attenuation 0.10", "grating", "radius 20"), and all of them as CSV.

#include "session/tuning.h"

#include <string>
#include <vector>

namespace tessivo::session {

struct HeldCurve {
    TuningChoice choice;
    TuningRange range;
    ModelParameters parameters;
    std::vector<TuningPoint> points;
    // 0 .. HeldCurves::kMaximum - 1: which colour and line style it is drawn
    // in, kept for as long as it is held.
    int style = 0;
};

class HeldCurves {
public:
    static constexpr int kMaximum = 6;

    // Holds the points computed so far with the curve's inputs. Curves are
    // compared along one axis, so a curve of another choice lets go of the
    // others first; a seventh lets go of the oldest. Returns the curve held.
    const HeldCurve& Hold(const TuningCurve& curve);
    const HeldCurve& Hold(const TuningChoice& choice, const TuningRange& range, const ModelParameters& parameters,
                          const std::vector<TuningPoint>& points);
    // Lets go of one curve (by its place in Curves()), or of all.
    void Remove(int index);
    void Clear() { curves_.clear(); }

    // Oldest first.
    const std::vector<HeldCurve>& Curves() const { return curves_; }
    bool Empty() const { return curves_.empty(); }

private:
    std::vector<HeldCurve> curves_;
};

// What differed between a held curve's parameters and `current`, in at most
// three short items joined by ", " ("OFF centre, soma distance 40"), a
// fourth and more counted ("and 2 more"); "same parameters" when nothing
// that changes the curve differed. The curve's own axis parameter, the
// stimulus type the choice sets and the values a computation derives (field
// radius, switch-off bin) do not count; nor do the page shown and the pixel
// path. Numbers are written with `decimalSeparator`.
std::string HeldCurveLegend(const HeldCurve& held, const ModelParameters& current, char decimalSeparator = '.');

// Whether the receptive field of these parameters has an excitatory centre
// (true), an inhibitory one (false), or neither (none).
std::optional<bool> OnCentre(const ModelParameters& parameters);

// Every held curve as text, for a CSV file. The file starts with a comment
// line; then one block per curve: comment lines "# key=value" (curve = its
// number from 1, legend, choice = its name, axis = its title, unit, from,
// to, step, then every stored parameter by its file key, the stimulus type
// being the one the curve was computed with, then one
// "error=VALUE: message" line per point without an average), the header
// line "value,average", and one "value,average" line per point (the
// average empty where the point has none); a blank line between blocks.
// Numbers have a decimal point whatever the user's locale and 17
// significant digits, as the command line's sweep.csv writes them.
std::string HeldCurvesCsv(const HeldCurves& held, const ModelParameters& current);

} // namespace tessivo::session
