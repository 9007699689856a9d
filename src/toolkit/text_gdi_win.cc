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
#include <iterator>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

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

// Whether the first character with a strong direction in `text` is a
// right-to-left one: the line is then read from the right, its Latin
// figures placed after the words they follow.
bool ReadsRightToLeft(const std::wstring& text) {
  if (text.empty()) return false;
  std::vector<WORD> types(text.size());
  if (!::GetStringTypeW(CT_CTYPE2, text.c_str(), static_cast<int>(text.size()), types.data())) {
    return false;
  }
  for (WORD type : types) {
    if (type == C2_LEFTTORIGHT) return false;
    if (type == C2_RIGHTTOLEFT) return true;
  }
  return false;
}

// Faces tried after the skin's own, in order: Tahoma has Latin, Arabic,
// Hebrew and Thai on every Windows; Segoe UI, Leelawadee UI (Thai) and
// Microsoft YaHei (Chinese) come with later ones. Wine on a Linux machine
// finds the Noto faces of the host, the only ones with Thai there.
const wchar_t* const kFallbackFaces[] = {L"Tahoma",          L"Segoe UI",       L"Leelawadee UI",
                                         L"Microsoft YaHei", L"Noto Sans Thai", L"Noto Sans"};

// Fonts made so far, by face, device size, style and character set. GDI
// fonts may be selected into DCs of any thread.
HFONT FontFor(const std::wstring& face, const FontSpec& wanted, int pixels, BYTE charset) {
  static std::mutex mutex;
  static std::map<std::tuple<std::wstring, int, int, BYTE>, HFONT> fonts;
  const int style = (wanted.bold ? 1 : 0) | (wanted.italic ? 2 : 0) | (wanted.underline ? 4 : 0);
  std::lock_guard<std::mutex> lock(mutex);
  HFONT& font = fonts[std::make_tuple(face, pixels, style, charset)];
  if (!font) {
    LOGFONTW lf{};
    lf.lfHeight = -pixels;  // the em height, as the skin gives it
    lf.lfWeight = wanted.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = wanted.italic;
    lf.lfUnderline = wanted.underline;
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

// The face GDI really took for `font`.
std::wstring ActualFace(HDC dc, HFONT font) {
  wchar_t face[LF_FACESIZE] = {};
  HGDIOBJ old = ::SelectObject(dc, font);
  ::GetTextFaceW(dc, LF_FACESIZE, face);
  ::SelectObject(dc, old);
  return face;
}

// Of the skin's face and then the fallback faces, each made for the
// character set of `text`: the first that has every character and is the
// face itself, not one the font mapper put in its place because the face
// lacks the script (that choice differs from system to system, and may be
// of another style). Else the one with the fewest characters missing,
// faces themselves before replacements. `missing` tells which.
HFONT BestFont(HDC dc, const std::wstring& text, const FontSpec& wanted, int pixels,
               std::vector<bool>* missing) {
  const BYTE charset = CharsetOf(text);
  std::vector<std::wstring> faces;
  if (!wanted.face.empty()) faces.push_back(wanted.face);
  faces.insert(faces.end(), std::begin(kFallbackFaces), std::end(kFallbackFaces));
  HFONT best = nullptr;
  std::pair<bool, long> best_rank;  // (replaced, characters missing)
  for (const std::wstring& face : faces) {
    HFONT font = FontFor(face, wanted, pixels, charset);
    std::vector<bool> gaps = MissingGlyphs(dc, font, text);
    // A face the mapper replaced for this character set differs from the
    // one it gives for any character set.
    const bool replaced =
        charset != DEFAULT_CHARSET &&
        ActualFace(dc, font) != ActualFace(dc, FontFor(face, wanted, pixels, DEFAULT_CHARSET));
    const std::pair<bool, long> rank(replaced, std::count(gaps.begin(), gaps.end(), true));
    if (!best || rank < best_rank) {
      best = font;
      best_rank = rank;
      *missing = std::move(gaps);
    }
    if (rank == std::make_pair(false, 0L)) break;
  }
  return best;
}

// The line cut into runs: one run when a font has every character (the
// usual case); else the best font draws what it has, and each piece it
// lacks goes to the best font for that piece (its own character set).
// `unknown` counts the characters that no font has.
std::vector<Run> LayOut(HDC dc, const std::wstring& text, const FontSpec& wanted, int pixels,
                        int* unknown) {
  if (unknown) *unknown = 0;
  std::vector<bool> missing;
  HFONT main = BestFont(dc, text, wanted, pixels, &missing);
  std::vector<Run> runs;
  auto add = [&runs](const std::wstring& piece, HFONT font) {
    if (runs.empty() || runs.back().font != font) runs.push_back(Run{std::wstring(), font});
    runs.back().text += piece;
  };
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = begin;
    while (end < text.size() && missing[end] == missing[begin]) ++end;
    const std::wstring piece = text.substr(begin, end - begin);
    if (!missing[begin]) {
      add(piece, main);
    } else {
      std::vector<bool> gaps;
      add(piece, BestFont(dc, piece, wanted, pixels, &gaps));
      if (unknown) *unknown += static_cast<int>(std::count(gaps.begin(), gaps.end(), true));
    }
    begin = end;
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
  const UiRect visible = box.Intersect(ClipBounds());
  if (visible.empty()) return;
  const int pixels = std::max(1, static_cast<int>(std::lround(font.size * GetScale())));
  std::vector<Run> runs = LayOut(dc_, text, font, pixels, nullptr);

  // The scratch DIB covers only what can show; the text is laid out in the
  // whole rectangle, placed relative to it.
  ScratchDib scratch(dc_, visible.width(), visible.height());
  if (!scratch.ok()) return;
  RECT local{box.left - visible.left, box.top - visible.top, box.right - visible.left,
             box.bottom - visible.top};
  if (runs.size() == 1) {
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                        (ReadsRightToLeft(text) ? DT_RTLREADING : 0) |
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
    int x = local.left + (align == TextAlign::kCenter  ? (box.width() - width) / 2
                          : align == TextAlign::kRight ? box.width() - width
                                                       : 0);
    const int baseline = local.top + (box.height() - ascent - descent) / 2 + ascent;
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
  PaintCoverageMap(visible, argb, scratch.Coverage(visible.height()).data(), visible.width());
}

int WinCanvas::MeasureTextWidth(const std::wstring& text, const FontSpec& font) {
  if (text.empty() || !dc_) return 0;
  const int pixels = std::max(1, static_cast<int>(std::lround(font.size * GetScale())));
  const int device = RunsWidth(dc_, LayOut(dc_, text, font, pixels, nullptr));
  return static_cast<int>(std::ceil(device / GetScale()));
}

int WinCanvas::CountUnknownGlyphs(const std::wstring& text, const FontSpec& font) {
  if (text.empty() || !dc_) return 0;
  int unknown = 0;
  LayOut(dc_, text, font, std::max(1, font.size), &unknown);
  return unknown;
}

}  // namespace toolkit
