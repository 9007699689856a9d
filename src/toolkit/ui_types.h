// Basic types of the toolkit: message parameters, the native window handle
// and rectangles in logical pixels.
#pragma once

#include "platform/window_messages.h"

namespace toolkit {

// The window system's types (platform/window_messages.h). HWND is the native
// window of a CWindowWnd (a GtkWindow* on Linux); null before creation,
// after destruction and for offscreen windows.
using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::UINT;
using platform::WPARAM;

// A rectangle: left and top inside, right and bottom outside.
struct UiRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  UiRect Intersect(const UiRect& other) const;
  bool operator==(const UiRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const UiRect& o) const { return !(*this == o); }
};

inline UiRect UiRect::Intersect(const UiRect& o) const {
  UiRect r{left > o.left ? left : o.left, top > o.top ? top : o.top,
           right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
  if (r.empty()) r = UiRect{r.left, r.top, r.left, r.top};
  return r;
}

}  // namespace toolkit
