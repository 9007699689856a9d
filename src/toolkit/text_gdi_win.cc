// The text side of WinCanvas. GDI lays out and shapes the text (DrawTextW
// orders right-to-left runs and shapes Arabic and Thai when the font is
// made for the script's character set); it draws white on black into a
// scratch DIB with grayscale antialiasing, and that coverage becomes the
// alpha of the text colour on the premultiplied surface.
//
// GDI takes no glyph from another font: when no candidate font has every
// character of the line (Thai fonts without Latin digits), the line is cut
// into runs, each drawn in a font that has its characters, on one baseline.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "toolkit/canvas_win.h"

namespace toolkit {
namespace {

// The character set of the first script of `text` that needs one (GDI
// shapes complex scripts only in a font made for them).
BYTE CharsetOf(const std::wstring& text) {
  BYTE found = DEFAULT_CHARSET;
  for (wchar_t c : text) {
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
        (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) {
      return ARABIC_CHARSET;
    }
    if (c >= 0x0590 && c <= 0x05FF) return HEBREW_CHARSET;
    if (c >= 0x0E00 && c <= 0x0E7F) return THAI_CHARSET;
    if (found != DEFAULT_CHARSET) continue;
    if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF))
      found = HANGEUL_CHARSET;
    else if (c >= 0x3040 && c <= 0x30FF)
      found = SHIFTJIS_CHARSET;
    else if (c >= 0x4E00 && c <= 0x9FFF)
      found = GB2312_CHARSET;
    else if (c >= 0x0400 && c <= 0x04FF)
      found = RUSSIAN_CHARSET;
    else if (c >= 0x0370 && c <= 0x03FF)
      found = GREEK_CHARSET;
    else if ((c >= 0x1EA0 && c <= 0x1EFF) || c == 0x01A0 || c == 0x01A1 || c == 0x01AF ||
             c == 0x01B0) {
      found = VIETNAMESE_CHARSET;
    }
  }
  return found;
}

// Faces tried after the skin's own, in order: Tahoma has Latin, Arabic,
// Hebrew and Thai on Windows; the others are the system's faces for CJK.
const wchar_t* const kFallbackFaces[] = {L"Tahoma",          L"Segoe UI",       L"Leelawadee UI",
                                         L"Microsoft YaHei", L"Noto Sans Thai", L"Noto Sans"};

// Fonts made so far, by face, device size, style and character set. GDI
// fonts may be selected into DCs of any thread.
HFONT FontFor(const std::wstring& face, const FontSpec& spec, int pixels, BYTE charset) {
  static std::mutex mutex;
  static std::map<std::tuple<std::wstring, int, int, BYTE>, HFONT> fonts;
  const int style = (spec.bold ? 1 : 0) | (spec.italic ? 2 : 0) | (spec.underline ? 4 : 0);
  std::lock_guard<std::mutex> lock(mutex);
  HFONT& font = fonts[std::make_tuple(face, pixels, style, charset)];
  if (!font) {
    LOGFONTW lf{};
    lf.lfHeight = -pixels;  // the em height, as the skin gives it
    lf.lfWeight = spec.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = spec.italic;
    lf.lfUnderline = spec.underline;
    lf.lfCharSet = charset;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;  // grayscale: the coverage is the alpha
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    font = ::CreateFontIndirectW(&lf);
  }
  return font;
}

// Which characters of `text` `font` has no glyph for.
std::vector<bool> MissingGlyphs(HDC dc, HFONT font, const std::wstring& text) {
  std::vector<bool> missing(text.size(), false);
  if (text.empty()) return missing;
  std::vector<WORD> glyphs(text.size());
  HGDIOBJ old = ::SelectObject(dc, font);
  const DWORD done = ::GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()),
                                        glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  ::SelectObject(dc, old);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // Controls and joiners never need a glyph.
    const bool invisible = c < 0x20 || (c >= 0x200B && c <= 0x200F);
    missing[i] = !invisible && (done == GDI_ERROR || glyphs[i] == 0xFFFF);
  }
  return missing;
}

// One piece of a line and the font it is drawn in.
struct Run {
  std::wstring text;
  HFONT font;
};

// The line cut into runs. One run when a candidate font has every
// character (the usual case); else the first font with the fewest missing
// characters draws what it can, and each missing piece goes to the first
// candidate that has it. `unknown` counts characters no candidate has.
std::vector<Run> LayOut(HDC dc, const std::wstring& text, const FontSpec& spec, int pixels,
                        int* unknown) {
  const BYTE charset = CharsetOf(text);
  std::vector<HFONT> candidates;
  if (!spec.face.empty()) candidates.push_back(FontFor(spec.face, spec, pixels, charset));
  for (const wchar_t* face : kFallbackFaces) {
    candidates.push_back(FontFor(face, spec, pixels, charset));
  }
  std::vector<std::vector<bool>> missing;
  std::size_t best = 0;
  int fewest = -1;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    missing.push_back(MissingGlyphs(dc, candidates[i], text));
    const int count = static_cast<int>(std::count(missing[i].begin(), missing[i].end(), true));
    if (fewest < 0 || count < fewest) {
      fewest = count;
      best = i;
    }
    if (count == 0) break;
  }
  if (unknown) *unknown = 0;
  if (fewest <= 0) return {Run{text, candidates[best]}};
  std::vector<Run> runs;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t font = best;
    if (missing[best][i]) {
      for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (!missing[k][i]) {
          font = k;
          break;
        }
      }
      if (font == best && unknown) ++*unknown;
    }
    if (runs.empty() || runs.back().font != candidates[font]) {
      runs.push_back(Run{std::wstring(), candidates[font]});
    }
    runs.back().text += text[i];
  }
  return runs;
}

int RunWidth(HDC dc, const Run& run) {
  SIZE size{};
  HGDIOBJ old = ::SelectObject(dc, run.font);
  ::GetTextExtentPoint32W(dc, run.text.c_str(), static_cast<int>(run.text.size()), &size);
  ::SelectObject(dc, old);
  return size.cx;
}

int RunsWidth(HDC dc, const std::vector<Run>& runs) {
  int width = 0;
  for (const Run& run : runs) width += RunWidth(dc, run);
  return width;
}

// Shortens split runs from the end until they and an ellipsis fit `width`.
void Ellipsize(HDC dc, std::vector<Run>* runs, int width) {
  if (RunsWidth(dc, *runs) <= width) return;
  runs->back().text += L"\u2026";
  while (RunsWidth(dc, *runs) > width) {
    Run& last = runs->back();
    if (last.text.size() > 1) {
      last.text.erase(last.text.size() - 2, 1);
    } else if (runs->size() > 1) {
      runs->pop_back();
      runs->back().text += L"\u2026";
    } else {
      break;
    }
  }
}

// A white-on-black 32-bit DIB selected into a memory DC.
class ScratchDib {
 public:
  ScratchDib(HDC dc, int width, int height) : dc_(dc), width_(width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dib_ = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib_) return;
    bits_ = static_cast<std::uint32_t*>(bits);  // zeroed: black
    old_ = ::SelectObject(dc, dib_);
    ::SetTextColor(dc, RGB(255, 255, 255));
    ::SetBkMode(dc, TRANSPARENT);
  }
  ~ScratchDib() {
    if (!dib_) return;
    ::SelectObject(dc_, old_);
    ::DeleteObject(dib_);
  }
  ScratchDib(const ScratchDib&) = delete;
  ScratchDib& operator=(const ScratchDib&) = delete;

  bool ok() const { return bits_ != nullptr; }
  // The coverage 0..255 of every pixel, row by row, once GDI has finished
  // drawing: the brightest channel (grayscale antialiasing makes them equal).
  std::vector<std::uint8_t> Coverage(int height) const {
    ::GdiFlush();
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width_) * height);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
      const std::uint32_t p = bits_[i];
      coverage[i] =
          static_cast<std::uint8_t>(std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF}));
    }
    return coverage;
  }

 private:
  HDC dc_;
  int width_;
  HBITMAP dib_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

}  // namespace

void WinCanvas::DrawTextLine(const std::wstring& text, const UiRect& rect, const FontSpec& font,
                             unsigned argb, TextAlign align) {
  if (text.empty() || rect.empty() || !dc_) return;
  const UiRect box = ToDevice(rect);
  const UiRect visible = box.Intersect(clip_.bounds);
  if (visible.empty()) return;
  const int pixels = std::max(1, static_cast<int>(std::lround(font.size * scale_)));
  std::vector<Run> runs = LayOut(dc_, text, font, pixels, nullptr);

  ScratchDib scratch(dc_, box.width(), box.height());
  if (!scratch.ok()) return;
  RECT local{0, 0, box.width(), box.height()};
  if (runs.size() == 1) {
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                        (align == TextAlign::kCenter  ? DT_CENTER
                         : align == TextAlign::kRight ? DT_RIGHT
                                                      : DT_LEFT);
    HGDIOBJ old = ::SelectObject(dc_, runs[0].font);
    ::DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &local, format);
    ::SelectObject(dc_, old);
  } else {
    Ellipsize(dc_, &runs, box.width());
    int ascent = 0, descent = 0;
    for (const Run& run : runs) {
      TEXTMETRICW metrics{};
      HGDIOBJ old = ::SelectObject(dc_, run.font);
      ::GetTextMetricsW(dc_, &metrics);
      ::SelectObject(dc_, old);
      ascent = std::max<int>(ascent, metrics.tmAscent);
      descent = std::max<int>(descent, metrics.tmDescent);
    }
    const int width = RunsWidth(dc_, runs);
    int x = align == TextAlign::kCenter  ? (box.width() - width) / 2
            : align == TextAlign::kRight ? box.width() - width
                                         : 0;
    const int baseline = (box.height() - ascent - descent) / 2 + ascent;
    ::SetTextAlign(dc_, TA_BASELINE | TA_LEFT);
    for (const Run& run : runs) {
      HGDIOBJ old = ::SelectObject(dc_, run.font);
      ::ExtTextOutW(dc_, x, baseline, ETO_CLIPPED, &local, run.text.c_str(),
                    static_cast<UINT>(run.text.size()), nullptr);
      ::SelectObject(dc_, old);
      x += RunWidth(dc_, run);
    }
    ::SetTextAlign(dc_, TA_TOP | TA_LEFT);
  }
  PaintCoverageMap(box, argb, scratch.Coverage(box.height()).data(), box.width());
}

int WinCanvas::MeasureTextWidth(const std::wstring& text, const FontSpec& font) {
  if (text.empty() || !dc_) return 0;
  const int pixels = std::max(1, static_cast<int>(std::lround(font.size * scale_)));
  const int device = RunsWidth(dc_, LayOut(dc_, text, font, pixels, nullptr));
  return static_cast<int>(std::ceil(device / scale_));
}

int WinCanvas::CountUnknownGlyphs(const std::wstring& text, const FontSpec& font) {
  if (text.empty() || !dc_) return 0;
  int unknown = 0;
  LayOut(dc_, text, font, std::max(1, font.size), &unknown);
  return unknown;
}

}  // namespace toolkit
