#pragma once
// Previews drawn over the output image's own picture (never over a model
// image): what a drag or a track bar would make of the stimulus.

class QImage;

namespace tessivo {
class ImageBuffer;
}

namespace tessivo::tk {
class ImageView;
}

namespace tessivo::ui {

// A white disc with a one-pixel black outline in the box from (left, top)
// to (right, bottom), right and bottom excluded as a classic canvas's
// Ellipse has them. The corners may come in either order.
void DrawWhiteDisc(QImage& picture, int left, int top, int right, int bottom);

// The stimulus as it would be: the output shows the receptive field with a
// white disc in the box over it, drawn on the output's own copy, so the
// model's images stay as they are.
void ShowStimulusPreview(tk::ImageView& output, const ImageBuffer& receptiveField, int left, int top, int right,
                         int bottom);

// The output shows a copy of the model image, made in the memory of the
// picture it shows already where it can.
void ShowModelImage(tk::ImageView& output, const ImageBuffer& image);

} // namespace tessivo::ui
