#pragma once
// A 500 x 500 true-colour image of the model, with the two ways the
// generators write pixels: straight into the rows (blue, green, red bytes,
// 1500 bytes a line) or pixel by pixel through the canvas. Drawing (lines,
// text, rectangles) also goes through the canvas.

#include "raster/color.h"

#include <QImage>

#include <memory>
#include <string>

class QPainter;

namespace tessivo {

class ImageBuffer {
public:
    ImageBuffer(int width, int height);
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;
    ~ImageBuffer();

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }

    // Update brackets. A canvas-only update is for drawing and per-pixel
    // canvas access; a full update is for raw row access. Misuse (closing an
    // update that was not opened, opening a full update inside a canvas-only
    // one) raises TessivoError.
    void BeginUpdate(bool canvasOnly);
    void EndUpdate();
    bool InUpdate() const { return updateDepth_ > 0; }

    // Raw access: rows from the top, each BytesPerLine() apart; pixel x of a
    // row at x * BytesPerPixel(); bytes blue, green, red.
    unsigned char* RawData();
    const unsigned char* RawData() const;
    int BytesPerLine() const;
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

    // Becomes a pixel-for-pixel copy of the source.
    void Assign(const ImageBuffer& source);
    // Every pixel white.
    void ClearToWhite();

    // The pixels as an independent QImage copy (what the window shows or a
    // writer saves): later drawing on the copy never touches this image.
    QImage Snapshot() const;
    const QImage& Image() const { return image_; }

private:
    QPainter& Painter();
    void DrawThinLine(int x0, int y0, int x1, int y1);
    void ClosePainter();

    QImage image_;
    std::unique_ptr<QPainter> painter_;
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
