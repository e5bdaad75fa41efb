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
struct FieldInputTexts;
struct ModelState;

// The step's receptive field, stimulus and bins in experiment mode, with
// the effects on the state and the report that the full computation has; the field's image is painted and shown only
// when `shownPage` is the receptive field's page. Returns false, with nothing changed, where the tables cannot give the
// full computation's numbers exactly (display mode, the stimulus page that shows every step's stimulus, and the
// parameters that raise an error): the full computation must run instead.
bool ComputeStepFromTables(ModelState& state, int shownPage, ReceptiveField& field, ImageBuffer& fieldImage,
                           const FieldInputTexts& inputs, ComputationReport& report, std::vector<int>& litCount);

} // namespace tessivo
