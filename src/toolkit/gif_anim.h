// CGifAnimUI: an animated-picture control (GIF, or any picture the platform
// decodes, which then simply shows). Skin attribute `bkimage` names the
// picture (a picture id or a package path). Each frame shows for its own
// delay, driven by a main-loop timer while the control is visible; the
// picture is stretched over the control.
// Window thread only.
#pragma once

#include <memory>

#include "toolkit/control.h"
#include "toolkit/picture.h"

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
  void PaintBkImage(Canvas& canvas) override;

 private:
  void Load();
  void Stop();
  void ScheduleNextFrame();
  void OnFrameTimer();

  std::unique_ptr<AnimatedPicture> animation_;
  unsigned timer_ = 0;  // the pending frame timer of the main loop; 0: none
};

}  // namespace toolkit
