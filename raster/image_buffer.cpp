/*
 * Owns a width by height block of blue-green-red pixel rows and draws into it in two ways:
 * directly (single pixels, one-pixel Bresenham lines, filled rectangles) or through a
 * CanvasSession, opened lazily from the painter, for text and lines wider than one pixel. The
 * session stays open across a run of text and wide-line calls. It is closed before any direct
 * write, non-const raw access or Assign, and when the outermost update bracket ends. Pen, brush
 * and font settings are plain fields read at draw time. BeginUpdate and EndUpdate only count
 * nesting and remember whether the outermost bracket was canvas-only.
 */
#include "raster/image_buffer.h"

#include "base/error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tessivo {

namespace {

// Rows start on 4-byte boundaries, as in the usual bitmap layouts, so a
// 500-pixel row is 1500 bytes and a 10-pixel row 32.
int RowBytes(int width)
{
    // Negative widths count as zero, giving zero-byte rows.
    return (std::max(width, 0) * 3 + 3) / 4 * 4;
}

} // namespace

// Members initialise in declaration order, so pixels_ is sized from height_ and bytesPerLine_
// already set; RowBytes clamps the raw width just as width_ does, so the two agree.
ImageBuffer::ImageBuffer(int width, int height, const CanvasPainter* painter)
    : width_(std::max(width, 0))
    , height_(std::max(height, 0))
    , bytesPerLine_(RowBytes(width))
    , pixels_(std::size_t(bytesPerLine_) * std::size_t(height_))
    , painter_(painter)
{
}

ImageBuffer::~ImageBuffer() = default;

void ImageBuffer::BeginUpdate(bool canvasOnly)
{
    // Checked before the depth changes, so a refused call leaves the brackets as they were.
    if (!canvasOnly && canvasOnlyOpen_)
        throw TessivoError("Cannot begin a full update inside a canvas-only update");
    // Only the outermost bracket decides the mode: a canvas-only update nested inside a full one
    // leaves canvasOnlyOpen_ false.
    if (updateDepth_ == 0)
        canvasOnlyOpen_ = canvasOnly;
    ++updateDepth_;
}

void ImageBuffer::EndUpdate()
{
    if (updateDepth_ == 0)
        throw TessivoError("EndUpdate without BeginUpdate");
    // The session closes only when the outermost bracket ends, so nested drawing shares one
    // painter, and its output is in the rows afterwards.
    if (--updateDepth_ == 0) {
        CloseSession();
        canvasOnlyOpen_ = false;
    }
}

unsigned char* ImageBuffer::RawData()
{
    // Closing the session first means the painter's output is already in the rows the caller gets.
    CloseSession();
    return pixels_.data();
}

Color ImageBuffer::Pixel(int x, int y) const
{
    // No bounds check here, unlike SetPixel: x and y must lie inside the image.
    const unsigned char* p = pixels_.data() + std::size_t(y) * std::size_t(bytesPerLine_) + std::size_t(x) * 3;
    return RGBToColor(p[2], p[1], p[0]);
}

void ImageBuffer::SetPixel(int x, int y, Color color)
{
    // Out-of-range pixels are ignored, so callers may plot partly outside the image.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    if (session_)
        CloseSession();
    unsigned char* p = pixels_.data() + std::size_t(y) * std::size_t(bytesPerLine_) + std::size_t(x) * 3;
    p[0] = static_cast<unsigned char>(BlueOf(color));
    p[1] = static_cast<unsigned char>(GreenOf(color));
    p[2] = static_cast<unsigned char>(RedOf(color));
}

CanvasSession* ImageBuffer::Session()
{
    // Without a painter this stays null: LineTo then draws one pixel wide and TextOut draws
    // nothing.
    if (!session_ && painter_)
        session_ = painter_->Open(pixels_.data(), width_, height_, bytesPerLine_);
    return session_.get();
}

void ImageBuffer::CloseSession()
{
    session_.reset();
}

void ImageBuffer::SetPenColor(Color color)
{
    penColor_ = color;
}
void ImageBuffer::SetPenWidth(int width)
{
    penWidth_ = width;
}
void ImageBuffer::SetBrushColor(Color color)
{
    brushColor_ = color;
}
void ImageBuffer::SetBrushSolid(bool solid)
{
    brushSolid_ = solid;
}
void ImageBuffer::SetFontColor(Color color)
{
    fontColor_ = color;
}

void ImageBuffer::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void ImageBuffer::LineTo(int x, int y)
{
    // A width of 1 or less, or no painter, takes the direct path; width 3 with a painter goes to
    // WideLine.
    CanvasSession* session = penWidth_ > 1 ? Session() : nullptr;
    if (session) {
        session->WideLine(penX_, penY_, x, y, penColor_, penWidth_);
    } else {
        // Thin lines are most of every plot; drawing them straight into the
        // rows is many times faster than a general painter.
        DrawThinLine(penX_, penY_, x, y);
    }
    // The pen moves to the end point either way, so consecutive LineTo calls draw a connected
    // polyline.
    penX_ = x;
    penY_ = y;
}

void ImageBuffer::DrawThinLine(int x0, int y0, int x1, int y1)
{
    // Ends any open session before writing the rows directly, as CanvasSession requires.
    CloseSession();
    const int w = Width();
    const int h = Height();
    // Nothing to draw when both ends lie beyond the same edge.
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= w && x1 >= w) || (y0 >= h && y1 >= h))
        return;
    const unsigned char blue = static_cast<unsigned char>(BlueOf(penColor_));
    const unsigned char green = static_cast<unsigned char>(GreenOf(penColor_));
    const unsigned char red = static_cast<unsigned char>(RedOf(penColor_));
    unsigned char* bits = pixels_.data();
    const long long bytesPerLine = bytesPerLine_;
    // Bresenham, both end points included.
    long long dx = std::llabs(static_cast<long long>(x1) - x0);
    // dy is kept negative so that one error term and the tests e2 >= dy and e2 <= dx cover every
    // direction; long long keeps differences such as INT_MAX minus INT_MIN from overflowing.
    long long dy = -std::llabs(static_cast<long long>(y1) - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    long long error = dx + dy;
    long long x = x0;
    long long y = y0;
    for (;;) {
        // Points off the image are stepped through but not written, so a line starting outside
        // still appears where it crosses.
        if (x >= 0 && x < w && y >= 0 && y < h) {
            unsigned char* p = bits + y * bytesPerLine + x * 3;
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
        if (x == x1 && y == y1)
            break;
        // Past the image in the direction of travel: the rest is invisible.
        if ((stepX > 0 && x >= w && dx != 0) || (stepX < 0 && x < 0 && dx != 0) || (stepY > 0 && y >= h && dy != 0)
            || (stepY < 0 && y < 0 && dy != 0))
            break;
        // Example (0,0) to (3,1): dx 3, dy -1, error starts at 2; the loop plots (0,0), (1,0),
        // (2,1), (3,1), stepping y only when e2 <= dx.
        const long long e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += stepX;
        }
        if (e2 <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void ImageBuffer::TextOut(int x, int y, const std::string& text)
{
    // Without a painter the text is dropped; with one, the box behind it is filled only when the
    // brush is solid.
    if (CanvasSession* session = Session())
        session->Text(x, y, text, fontColor_, brushSolid_, brushColor_);
}

void ImageBuffer::FillRect(int left, int top, int right, int bottom)
{
    // Clipped to the image with right and bottom exclusive, so FillRect(0, 0, Width(), Height())
    // covers every pixel.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, Width());
    bottom = std::min(bottom, Height());
    if (right <= left || bottom <= top)
        return;
    // Closed only after the empty-rectangle check, so a fill wholly off the image leaves an open
    // session alone.
    CloseSession();
    const unsigned char bgr[3] = {static_cast<unsigned char>(BlueOf(brushColor_)),
                                  static_cast<unsigned char>(GreenOf(brushColor_)),
                                  static_cast<unsigned char>(RedOf(brushColor_))};
    for (int y = top; y < bottom; ++y) {
        unsigned char* p = pixels_.data() + std::size_t(y) * std::size_t(bytesPerLine_) + std::size_t(left) * 3;
        // A grey has three equal bytes, so the whole row is set with one memset; white sets every
        // byte to 255.
        if (bgr[0] == bgr[1] && bgr[1] == bgr[2]) {
            std::memset(p, bgr[0], std::size_t(right - left) * 3);
            continue;
        }
        for (int x = left; x < right; ++x, p += 3) {
            p[0] = bgr[0];
            p[1] = bgr[1];
            p[2] = bgr[2];
        }
    }
}

void ImageBuffer::Assign(const ImageBuffer& source)
{
    // Self-assignment does nothing.
    if (&source == this)
        return;
    CloseSession();
    width_ = source.width_;
    height_ = source.height_;
    bytesPerLine_ = source.bytesPerLine_;
    // Only size and pixels come from the source; painter, pen, brush and update depth stay this
    // image's own. Equal byte counts reuse the existing buffer.
    if (pixels_.size() == source.pixels_.size())
        std::memcpy(pixels_.data(), source.pixels_.data(), pixels_.size());
    else
        pixels_ = source.pixels_;
}

void ImageBuffer::ClearToWhite()
{
    // Bracketed as canvas-only so that it also works inside an open canvas-only update, where a
    // full bracket would throw.
    BeginUpdate(true);
    SetPenColor(kWhite);
    SetBrushColor(kWhite);
    FillRect(0, 0, Width(), Height());
    EndUpdate();
}

bool ImageBuffer::SamePixels(const ImageBuffer& other) const
{
    if (width_ != other.width_ || height_ != other.height_)
        return false;
    // Only width * 3 bytes of each row are compared, so the padding at row ends never counts.
    const std::size_t rowBytes = std::size_t(width_) * 3;
    for (int y = 0; y < height_; ++y) {
        if (std::memcmp(pixels_.data() + std::size_t(y) * std::size_t(bytesPerLine_),
                        other.pixels_.data() + std::size_t(y) * std::size_t(other.bytesPerLine_), rowBytes)
            != 0)
            return false;
    }
    return true;
}

} // namespace tessivo
