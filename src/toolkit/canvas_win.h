// The canvas and pictures of Windows: the canvas draws into 32-bit
// premultiplied pixels in memory (a DIB's, or a bitmap's), shapes and
// pictures as PixelCanvas does, texts with GDI; GDI+ decodes pictures once
// into PixelPictures.
// Included by *_win.cc files only.
#pragma once

#include <windows.h>

#include <string>

#include "toolkit/pixel_canvas.h"

namespace toolkit {

// Starts GDI+ once for the process (decoding, PNG writing). False when it
// cannot start.
bool EnsureGdiplus();

// A PixelCanvas whose texts GDI draws (DrawTextW shapes every script)
// through a scratch DIB whose coverage becomes the text's alpha.
class WinCanvas : public PixelCanvas {
 public:
  WinCanvas(const PixelSurface& surface, double scale);
  ~WinCanvas() override;

  void DrawTextLine(const std::wstring& text, const UiRect& rect, const FontSpec& font,
                    unsigned argb, TextAlign align) override;
  int MeasureTextWidth(const std::wstring& text, const FontSpec& font) override;
  int CountUnknownGlyphs(const std::wstring& text, const FontSpec& font) override;

 private:
  HDC dc_;  // a memory DC for measuring and drawing texts
};

}  // namespace toolkit
