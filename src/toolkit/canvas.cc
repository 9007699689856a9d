/*
 * Builds the nine-part frame drawing out of plain DrawPicture calls, so it works on every
 * platform's canvas.
 */
#include "toolkit/canvas.h"

namespace toolkit {

void Canvas::DrawNineSlice(const Picture& picture, const UiRect& corners, const UiRect& dest) {
  if (dest.empty()) return;
  const int iw = picture.width();
  const int ih = picture.height();
  // A picture 10 wide with side corners of 3 is cut at 0, 3, 7, 10. In a dest from 0 to 100 the
  // cuts are 0, 3, 97, 100, so only the middle stretches.
  const int sx[4] = {0, corners.left, iw - corners.right, iw};
  const int sy[4] = {0, corners.top, ih - corners.bottom, ih};
  const int dx[4] = {dest.left, dest.left + corners.left, dest.right - corners.right, dest.right};
  const int dy[4] = {dest.top, dest.top + corners.top, dest.bottom - corners.bottom, dest.bottom};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      DrawPicture(picture, UiRect{sx[col], sy[row], sx[col + 1], sy[row + 1]},
                  UiRect{dx[col], dy[row], dx[col + 1], dy[row + 1]});
    }
  }
}

}  // namespace toolkit
