// Canvas: everything controls and the paint manager draw with. Each platform
// implements it once (cairo and pango on Linux); the portable code never
// draws any other way.
//
// Coordinates are logical pixels of the window's client area (integers); a
// canvas may map them to more device pixels (a high-density display) and
// then draws pictures and texts at full device resolution. Colours are
// 0xAARRGGBB, not premultiplied; drawing blends over what is there.
//
// State: a clip, narrowed by ClipRect / ClipRoundRect and restored by
// Restore to what it was at the matching Save (CanvasStateSaver pairs them).
// Every drawing call stays inside the clip.
//
// Threads: a canvas belongs to the thread that paints with it.
#pragma once

#include <string>

#include "toolkit/picture.h"
#include "toolkit/ui_types.h"

namespace toolkit {

enum class TextAlign { kLeft, kCenter, kRight };

// A font of the skin (`Font` element): face name and pixel size.
struct FontSpec {
  std::wstring face;  // unknown or empty faces fall back to an installed sans-serif
  int size = 12;      // pixels (em height)
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Device pixels per logical pixel: 1 on a plain display, 2 at double
  // density (a picture made for that density then draws pixel for pixel).
  virtual double GetScale() const = 0;

  // Pushes / pops the clip.
  virtual void Save() = 0;
  virtual void Restore() = 0;
  // Narrows the clip to `rect`, or to `rect` with elliptic corners of radii
  // `rx`, `ry` (at most half the size; 0 in either gives square corners).
  virtual void ClipRect(const UiRect& rect) = 0;
  virtual void ClipRoundRect(const UiRect& rect, int rx, int ry) = 0;

  // Fills `rect` with one colour.
  virtual void FillRect(const UiRect& rect, unsigned argb) = 0;
  // Fills `rect` with a linear gradient from `from` to `to`, left to right
  // when `horizontal`, else top to bottom.
  virtual void FillGradient(const UiRect& rect, unsigned from, unsigned to, bool horizontal) = 0;
  // An outline `width` pixels wide lying inside `rect`, its corners rounded
  // as ClipRoundRect's.
  virtual void StrokeRoundRect(const UiRect& rect, int width, int rx, int ry, unsigned argb) = 0;
  // Fills the band inside `rect` whose widths on each side are the fields of
  // `widths` (left, top, right, bottom); where bands meet, once.
  virtual void FillFrame(const UiRect& rect, const UiRect& widths, unsigned argb) = 0;

  // Draws the part `source` of `picture` (pixels of the picture) scaled to
  // fill `dest`. The part is clipped to the picture first (nothing when they
  // do not meet); pixels from outside the part never bleed in at its edges,
  // and its edges stay as opaque as the picture there.
  virtual void DrawPicture(const Picture& picture, const UiRect& source, const UiRect& dest) = 0;
  // Draws `picture` as a frame filling `dest`: its corners (`corners` gives
  // the left, top, right and bottom widths in the picture) unscaled, its
  // edges stretched along them and its middle stretched both ways.
  void DrawNineSlice(const Picture& picture, const UiRect& corners, const UiRect& dest);

  // Draws `text` (data, never markup) as one line in `rect`: vertically
  // centred, placed as `align` says, clipped to `rect`, ended by an ellipsis
  // when it does not fit. Right-to-left scripts are shaped and ordered
  // within the line; the alignment is kept for every script.
  virtual void DrawTextLine(const std::wstring& text, const UiRect& rect, const FontSpec& font,
                            unsigned argb, TextAlign align) = 0;
  // The width in logical pixels that `text` takes in `font`, unclipped.
  virtual int MeasureTextWidth(const std::wstring& text, const FontSpec& font) = 0;
  // How many characters of `text` no installed font can show in `font`
  // (they would paint as boxes); 0 when every script of the text has one.
  virtual int CountUnknownGlyphs(const std::wstring& text, const FontSpec& font) = 0;
};

// Saves the canvas state on construction and restores it on destruction.
class CanvasStateSaver {
 public:
  explicit CanvasStateSaver(Canvas& canvas) : canvas_(canvas) { canvas_.Save(); }
  ~CanvasStateSaver() { canvas_.Restore(); }
  CanvasStateSaver(const CanvasStateSaver&) = delete;
  CanvasStateSaver& operator=(const CanvasStateSaver&) = delete;

 private:
  Canvas& canvas_;
};

}  // namespace toolkit
