#pragma once
// A 500 x 500 true-colour image of the model, with the two ways the
// generators write pixels: straight into the rows (blue, green, red bytes,
// 1500 bytes a line) or pixel by pixel through the canvas. Drawing (lines,
// text, rectangles) also goes through the canvas. The image owns its pixels
// and needs no windowing library; text and lines wider than one pixel are
// drawn by a CanvasPainter the front end hands in (without one, text is left
// out and wide lines are drawn one pixel wide).

#include "base/zeroed_array.h"
#include "raster/color.h"

#include <memory>
#include <string>
#include <vector>

namespace tessivo {

// Drawing into an image's pixels that needs a font or a wide pen. A session
// stays open over a run of such calls (a plot's labels share one) and ends
// before the pixels are touched any other way.
class CanvasSession {
public:
    virtual ~CanvasSession() = default;
    virtual void WideLine(int x0, int y0, int x1, int y1, Color color, int width) = 0;
    // Text with its top left corner at x, y, in `color`, on a box of `boxColor`
    // as wide and high as the text when `boxSolid`.
    virtual void Text(int x, int y, const std::string& text, Color color, bool boxSolid, Color boxColor) = 0;
};

class CanvasPainter {
public:
    virtual ~CanvasPainter() = default;
    // A session over pixel rows in the image's layout (blue, green, red bytes,
    // rows `bytesPerLine` apart).
    virtual std::unique_ptr<CanvasSession> Open(unsigned char* pixels, int width, int height,
                                                int bytesPerLine) const = 0;
};

class ImageBuffer {
public:
    // Black to begin with. The painter, if any, must outlive the image.
    ImageBuffer(int width, int height, const CanvasPainter* painter = nullptr);
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;
    ~ImageBuffer();

    int Width() const { return width_; }
    int Height() const { return height_; }

    const CanvasPainter* Painter() const { return painter_; }

    // Update brackets. A canvas-only update is for drawing and per-pixel
    // canvas access; a full update is for raw row access. Misuse (closing an
    // update that was not opened, opening a full update inside a canvas-only
    // one) raises TessivoError.
    void BeginUpdate(bool canvasOnly);
    void EndUpdate();
    bool InUpdate() const { return updateDepth_ > 0; }

    // Raw access: rows from the top, each BytesPerLine() apart (the row's
    // bytes rounded up to a multiple of 4); pixel x of a row at
    // x * BytesPerPixel(); bytes blue, green, red.
    unsigned char* RawData();
    const unsigned char* RawData() const { return pixels_.data(); }
    int BytesPerLine() const { return bytesPerLine_; }
    static constexpr int BytesPerPixel() { return 3; }

    // Canvas pixel access.
    Color Pixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);

    // Canvas drawing state and operations, in the manner of a classic GDI
    // canvas: the pen draws lines, the brush fills rectangles and the box
    // behind text (when its style is solid), the font colour colours text.
    void SetPenColor(Color color);
    void SetPenWidth(int width);
    void SetBrushColor(Color color);
    void SetBrushSolid(bool solid);
    void SetFontColor(Color color);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void TextOut(int x, int y, const std::string& text);
    void FillRect(int left, int top, int right, int bottom); // right, bottom exclusive

    // Becomes a pixel-for-pixel copy of the source (its size too).
    void Assign(const ImageBuffer& source);
    // Every pixel white.
    void ClearToWhite();

    // Same size and the same colour in every pixel.
    bool SamePixels(const ImageBuffer& other) const;

private:
    CanvasSession* Session();
    void DrawThinLine(int x0, int y0, int x1, int y1);
    void CloseSession();

    int width_;
    int height_;
    int bytesPerLine_;
    // Zeroed by the allocation itself: black until drawn.
    ZeroedArray<unsigned char> pixels_;
    const CanvasPainter* painter_;
    std::unique_ptr<CanvasSession> session_;
    int updateDepth_ = 0;
    bool canvasOnlyOpen_ = false;
    Color penColor_ = kBlack;
    int penWidth_ = 1;
    Color brushColor_ = kWhite;
    bool brushSolid_ = true;
    Color fontColor_ = kBlack;
    int penX_ = 0;
    int penY_ = 0;
};

} // namespace tessivo
