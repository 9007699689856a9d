// Drawing primitives for controls: colours, gradients, rounded rectangles,
// pictures of the resource package (decoded once and cached) and text.
//
// Threads: window thread (the picture cache takes a lock, so decoding from
// another thread is safe, but cairo contexts are not shared).
#pragma once

#include <cairo.h>

#include <string>

#include "toolkit/paint_manager.h"
#include "toolkit/ui_types.h"

namespace toolkit {

enum class TextAlign;

// Sets an 0xAARRGGBB colour as the source.
void SetSourceArgb(cairo_t* cr, unsigned argb);

// Adds a rectangle path with corner radii rx, ry (0: square corners).
void AddRoundRectPath(cairo_t* cr, double x, double y, double w, double h, double rx, double ry);

// Fills `rect` with `argb`, or with a gradient from `argb` to `argb2` (left
// to right when `horizontal`, else top to bottom) when argb2 is not 0.
void FillColor(cairo_t* cr, const UiRect& rect, unsigned argb, unsigned argb2, bool horizontal);

// The picture for `file`: a picture id of the resource list, else a package
// path. Decoded from PNG once and cached for the process; null when it
// cannot be read or decoded. The cache keeps ownership.
cairo_surface_t* GetImage(const std::wstring& file);
// Drops every cached picture (tests that swap the resource package).
void ClearImageCache();

// Draws the part `source` of `image` scaled into `dest`. A source beyond the
// picture is clipped to it.
void DrawImagePart(cairo_t* cr, cairo_surface_t* image, const UiRect& source, const UiRect& dest);

// Draws `image` into `dest` as a frame: the corners (`corner` = left, top,
// right, bottom widths) unscaled, edges and middle stretched.
void DrawNineSlice(cairo_t* cr, cairo_surface_t* image, const UiRect& corner, const UiRect& dest);

// Draws one line of `text` in `rect`, vertically centred, aligned as
// `align`, clipped to `rect` and ellipsised at the end when too long. The
// text is data (no markup).
void DrawTextLine(cairo_t* cr, const std::wstring& text, const UiRect& rect, const FontSpec& font,
                  unsigned argb, TextAlign align);

// The logical width in pixels of `text` in `font` (tests and layout).
int MeasureTextWidth(const std::wstring& text, const FontSpec& font);

// How many characters of `text` no installed font can show in `font` (they
// would paint as boxes); 0 when every script of the text has a font.
int CountUnknownGlyphs(const std::wstring& text, const FontSpec& font);

}  // namespace toolkit
