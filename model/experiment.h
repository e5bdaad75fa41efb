#pragma once
// The variable-radius experiment's step from the per-distance tables: a step
// needs only its average, so the lit pixels are counted per distance of the
// field instead of filling the arrays and images, which are brought up to
// date later, when something looks at them.

#include <vector>

namespace tessivo {

class ImageBuffer;
class ReceptiveField;
struct ComputationReport;
struct DerivedResults;
struct ModelParameters;
struct RunFlags;

// Whether the tables give a step the full computation's numbers exactly:
// not in display mode, nor on the stimulus page that shows every step's
// stimulus, nor for the parameters that raise an error (a wave parameter of
// 0, a grating without width). Otherwise the full computation must run.
bool StepComputableFromTables(const ModelParameters& parameters, const RunFlags& flags, int shownPage);

// The rest of such a step once its receptive field is computed (`field`,
// from the parameters read from the step's inputs): its stimulus and bins in
// experiment mode, with the effects on the flags, the results and the report
// that the full computation has; the field's image is painted and shown only
// when `shownPage` is the receptive field's page. Returns the switch-off bin
// (see ComputeBins).
[[nodiscard]] int ComputeStepFromTables(const ModelParameters& parameters, DerivedResults& derived, RunFlags& flags,
                                        int shownPage, ReceptiveField& field, ImageBuffer& fieldImage,
                                        ComputationReport& report, std::vector<int>& litCount);

} // namespace tessivo
