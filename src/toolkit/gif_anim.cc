/*
 * Plays a decoded picture by a chain of timers. Load decodes and starts the chain, and each firing
 * advances the frame, asks for a repaint and starts the next timer. A nonzero timer_ marks one as
 * pending, which keeps two chains from running at once.
 */
#include "toolkit/gif_anim.h"

#include "toolkit/canvas.h"
#include "toolkit/main_loop.h"
#include "toolkit/resource_manager.h"

namespace toolkit {

CGifAnimUI::CGifAnimUI() = default;

// The timer's callback holds `this`, so it must be cancelled before the object goes.
CGifAnimUI::~CGifAnimUI() { Stop(); }

std::wstring CGifAnimUI::GetClass() const { return L"GifAnim"; }

bool CGifAnimUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (!CControlUI::SetAttribute(name, value)) return false;
  if (name == L"bkimage") Load();
  return true;
}

void CGifAnimUI::SetVisible(bool visible) {
  // The base call comes first because ScheduleNextFrame tests the visibility it sets.
  CControlUI::SetVisible(visible);
  if (visible) {
    ScheduleNextFrame();
  } else {
    Stop();
  }
}

bool CGifAnimUI::IsAnimated() const { return animation_ && animation_->IsAnimated(); }

void CGifAnimUI::Load() {
  Stop();
  animation_.reset();
  CResourceManager& resources = CResourceManager::GetInstance();
  // Tried as a picture id first, then as a path. On failure the old animation is already gone.
  std::wstring path = resources.GetImagePath(bk_image_.file);
  if (path.empty()) path = bk_image_.file;
  std::string bytes;
  if (path.empty() || !resources.ReadFile(path, &bytes)) return;
  animation_ = DecodeAnimation(bytes);
  if (!animation_) return;
  if (IsVisible()) ScheduleNextFrame();
  Invalidate();
}

void CGifAnimUI::Stop() {
  CancelMainLoopTimer(timer_);
  timer_ = 0;
}

void CGifAnimUI::ScheduleNextFrame() {
  if (timer_ || !IsAnimated() || !IsVisible()) return;
  int delay = animation_->CurrentDelayMs();
  if (delay < 0) return;  // the last frame stays
  // Delays of 0 to 19 ms are raised to 20.
  timer_ = StartMainLoopTimer(delay < 20 ? 20 : static_cast<unsigned>(delay),
                              [this] { OnFrameTimer(); });
}

void CGifAnimUI::OnFrameTimer() {
  // Cleared first, or ScheduleNextFrame would take the timer as pending and stop the animation.
  timer_ = 0;
  if (animation_->Advance()) Invalidate();
  ScheduleNextFrame();
}

void CGifAnimUI::PaintBkImage(Canvas& canvas) {
  if (!animation_ || rect_.empty()) return;
  const Picture& frame = animation_->CurrentFrame();
  canvas.DrawPicture(frame, UiRect{0, 0, frame.width(), frame.height()}, rect_);
}

}  // namespace toolkit
