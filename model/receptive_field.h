#pragma once
// The receptive field: its border, delays and weights, kept per distinct
// distance from the centre (every per-pixel value depends on that alone) for
// as long as the four parameters they come from stay the same, and spread
// into the per-pixel arrays and the image only when those are asked for.

#include "model/grid_geometry.h"
#include "model/model_state.h"
#include "raster/color.h"

#include <cstdint>
#include <vector>

namespace tessivo {

class ImageBuffer;
struct ComputationReport;

class ReceptiveField {
public:
    ReceptiveField();

    // Computes the radial profile, the border radius and the largest delay
    // and brings the tables up to date; returns the radius the field takes,
    // its border, which its owner stores as RadiusOfReceptiveField (the
    // report says so). Raises MathError("Floating point division by zero")
    // when Parameter1 or Parameter2 is 0, before anything has changed.
    [[nodiscard]] double Compute(const ModelParameters& parameters, DerivedResults& derived, ScratchArrays& arrays,
                                 ComputationReport& report);

    // SomaDistance, Delay, Weight and SecondWeight from the tables (only
    // Delay when the others still hold them).
    void FillArrays(ScratchArrays& arrays);

    // Green for excitation, red for inhibition, blue on the border, black
    // outside; pixel by pixel through the canvas on the canvas pixel path.
    void Paint(const ModelParameters& parameters, ImageBuffer& image);

    // Whether the image shows the field of the current tables.
    bool ImageCurrent() const { return imageCurrent_; }

    const GridGeometry& grid = GridGeometry::Get();

    // Per distinct distance g of the grid; outside the field the soma
    // distance is -1 and the rest 0.
    std::vector<double> somaDistance;
    std::vector<double> delay;
    std::vector<double> weight;
    std::vector<double> secondWeight;
    // The pixel colour by squared distance, for painting row by row.
    std::vector<Color> colorBySquaredDistance;
    // Number of distinct distances inside the field (a prefix of the grid's
    // distinct distances) and the largest squared distance among them.
    int insideGroups = 0;
    int insideMaxSquaredDistance = -1;
    // Per column: the inside rows are insideFirstRow[x] .. insideLastRow[x].
    std::vector<int> insideFirstRow;
    std::vector<int> insideLastRow;

private:
    void BuildTables(const ModelParameters& parameters, double border, double k, double d2);

    bool valid_ = false;
    double key_[4] = {};
    bool imageCurrent_ = false;
    // Whether SomaDistance, Weight and SecondWeight hold the current tables
    // (Delay is sorted by every PSTH computation and always rewritten);
    // arraysResets_ tells when the state's arrays were zeroed meanwhile.
    bool arraysCurrent_ = false;
    std::uint64_t arraysResets_ = 0;
};

} // namespace tessivo
