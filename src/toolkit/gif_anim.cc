#include "toolkit/gif_anim.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>

#include "toolkit/resource_manager.h"

namespace toolkit {
namespace {

GdkPixbufAnimation* DecodeAnimation(const std::string& bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbufAnimation* animation = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                              nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    animation = gdk_pixbuf_loader_get_animation(loader);
    if (animation) g_object_ref(animation);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return animation;
}

}  // namespace

CGifAnimUI::CGifAnimUI() = default;

CGifAnimUI::~CGifAnimUI() {
  Stop();
  if (iter_) g_object_unref(iter_);
  if (animation_) g_object_unref(animation_);
}

std::wstring CGifAnimUI::GetClass() const { return L"GifAnim"; }

bool CGifAnimUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (!CControlUI::SetAttribute(name, value)) return false;
  if (name == L"bkimage") Load();
  return true;
}

void CGifAnimUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  if (visible) {
    ScheduleNextFrame();
  } else {
    Stop();
  }
}

bool CGifAnimUI::IsAnimated() const {
  return animation_ && !gdk_pixbuf_animation_is_static_image(GDK_PIXBUF_ANIMATION(animation_));
}

void CGifAnimUI::Load() {
  Stop();
  if (iter_) g_object_unref(iter_);
  if (animation_) g_object_unref(animation_);
  iter_ = animation_ = nullptr;
  CResourceManager& resources = CResourceManager::GetInstance();
  std::wstring path = resources.GetImagePath(bk_image_.file);
  if (path.empty()) path = bk_image_.file;
  std::string bytes;
  if (path.empty() || !resources.ReadFile(path, &bytes)) return;
  GdkPixbufAnimation* animation = DecodeAnimation(bytes);
  if (!animation) return;
  animation_ = animation;
  // A null time is "now" for the iterator.
  iter_ = gdk_pixbuf_animation_get_iter(animation, nullptr);
  if (IsVisible()) ScheduleNextFrame();
  Invalidate();
}

void CGifAnimUI::Advance() {
  if (!iter_) return;
  if (gdk_pixbuf_animation_iter_advance(GDK_PIXBUF_ANIMATION_ITER(iter_), nullptr)) Invalidate();
}

void CGifAnimUI::Stop() {
  if (timer_) g_source_remove(timer_);
  timer_ = 0;
}

void CGifAnimUI::ScheduleNextFrame() {
  if (timer_ || !IsAnimated() || !IsVisible()) return;
  int delay = gdk_pixbuf_animation_iter_get_delay_time(GDK_PIXBUF_ANIMATION_ITER(iter_));
  if (delay < 0) return;  // the last frame stays
  timer_ = g_timeout_add(delay < 20 ? 20 : static_cast<guint>(delay),
                         reinterpret_cast<GSourceFunc>(OnFrameTimer), this);
}

int CGifAnimUI::OnFrameTimer(void* self) {
  auto* control = static_cast<CGifAnimUI*>(self);
  control->timer_ = 0;
  control->Advance();
  control->ScheduleNextFrame();
  return G_SOURCE_REMOVE;
}

void CGifAnimUI::PaintBkImage(cairo_t* cr) {
  if (!iter_ || rect_.empty()) return;
  GdkPixbuf* frame = gdk_pixbuf_animation_iter_get_pixbuf(GDK_PIXBUF_ANIMATION_ITER(iter_));
  if (!frame) return;
  cairo_save(cr);
  cairo_rectangle(cr, rect_.left, rect_.top, rect_.width(), rect_.height());
  cairo_clip(cr);
  cairo_translate(cr, rect_.left, rect_.top);
  cairo_scale(cr, static_cast<double>(rect_.width()) / gdk_pixbuf_get_width(frame),
              static_cast<double>(rect_.height()) / gdk_pixbuf_get_height(frame));
  gdk_cairo_set_source_pixbuf(cr, frame, 0, 0);
  // Padded, so that a stretched frame does not fade out at its edges.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace toolkit
