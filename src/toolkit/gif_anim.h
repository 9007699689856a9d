// CGifAnimUI: an animated-picture control (GIF or any format gdk-pixbuf
// animates). Skin attribute `bkimage` names the picture (a picture id or a
// package path). Each frame shows for its own delay, driven by a main-loop
// timer while the control is visible; a still picture simply shows.
// Window thread only.
#pragma once

#include "toolkit/control.h"

namespace toolkit {

class CGifAnimUI : public CControlUI {
 public:
  CGifAnimUI();
  ~CGifAnimUI() override;
  std::wstring GetClass() const override;
  bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void SetVisible(bool visible) override;

  // Whether a picture was decoded, and whether it has more than one frame.
  bool HasPicture() const { return animation_ != nullptr; }
  bool IsAnimated() const;

 protected:
  void PaintBkImage(cairo_t* cr) override;

 private:
  void Load();
  void Advance();
  void Stop();
  void ScheduleNextFrame();
  static int OnFrameTimer(void* self);

  void* animation_ = nullptr;  // GdkPixbufAnimation*
  void* iter_ = nullptr;       // GdkPixbufAnimationIter*
  unsigned timer_ = 0;
};

}  // namespace toolkit
