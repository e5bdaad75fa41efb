#include "model/simulation.h"

#include "model/errors.h"

namespace tessivo {

struct Simulation::Workspace {};

ModelImages::ModelImages()
    : ReceptiveFieldImage(ImageWidth, ImageHeight)
    , StimulusImage(ImageWidth, ImageHeight)
    , PSTHImage(ImageWidth, ImageHeight)
    , ExperimentImage(ImageWidth, ImageHeight)
{
}

Simulation::Simulation(ModelState& state, ModelImages& images, ComputationView& view)
    : state_(state), images_(images), view_(view), work_(std::make_unique<Workspace>())
{
}
Simulation::~Simulation() = default;

void Simulation::CreateNeuron() { throw TessivoError("not yet"); }
void Simulation::CreateStimulus() { throw TessivoError("not yet"); }
void Simulation::CalculatePSTH() { throw TessivoError("not yet"); }
void Simulation::RunExperiment() { throw TessivoError("not yet"); }
void Simulation::DrawPSTHPlot() {}
void Simulation::DrawExperimentPlot() {}

} // namespace tessivo
