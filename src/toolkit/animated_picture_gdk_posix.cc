#include <gdk-pixbuf/gdk-pixbuf.h>

#include "toolkit/canvas_cairo_posix.h"
#include "toolkit/picture.h"

namespace toolkit {
namespace {

// A gdk-pixbuf animation and its iterator, which follows the real time. The
// iterator composes each frame into a pixbuf of its own, which it may reuse:
// the current frame's picture is copied from it whenever the frame changes.
class PixbufAnimation : public AnimatedPicture {
 public:
  PixbufAnimation(GdkPixbufAnimation* animation, GdkPixbufAnimationIter* iter,
                  std::unique_ptr<Picture> frame)
      : animation_(animation), iter_(iter), frame_(std::move(frame)) {}
  ~PixbufAnimation() override {
    g_object_unref(iter_);
    g_object_unref(animation_);
  }
  PixbufAnimation(const PixbufAnimation&) = delete;
  PixbufAnimation& operator=(const PixbufAnimation&) = delete;

  bool IsAnimated() const override { return !gdk_pixbuf_animation_is_static_image(animation_); }
  const Picture& CurrentFrame() const override { return *frame_; }
  int CurrentDelayMs() const override { return gdk_pixbuf_animation_iter_get_delay_time(iter_); }

  bool Advance() override {
    // A null time is "now" for the iterator.
    if (!gdk_pixbuf_animation_iter_advance(iter_, nullptr)) return false;
    std::unique_ptr<Picture> frame = FrameOf(iter_);
    if (!frame) return false;  // out of memory: the last frame stays
    frame_ = std::move(frame);
    return true;
  }

  static std::unique_ptr<Picture> FrameOf(GdkPixbufAnimationIter* iter) {
    GdkPixbuf* pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(iter);
    cairo_surface_t* surface = pixbuf ? CairoSurfaceFromPixbuf(pixbuf) : nullptr;
    if (!surface) return nullptr;
    return std::make_unique<CairoPicture>(surface);
  }

 private:
  GdkPixbufAnimation* animation_;
  GdkPixbufAnimationIter* iter_;
  std::unique_ptr<Picture> frame_;
};

}  // namespace

GdkPixbufAnimation* LoadPixbufAnimation(const std::string& bytes) {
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

std::unique_ptr<AnimatedPicture> DecodeAnimation(const std::string& bytes) {
  GdkPixbufAnimation* animation = LoadPixbufAnimation(bytes);
  if (!animation) return nullptr;
  GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(animation, nullptr);
  std::unique_ptr<Picture> frame = PixbufAnimation::FrameOf(iter);
  if (!frame) {
    g_object_unref(iter);
    g_object_unref(animation);
    return nullptr;
  }
  return std::make_unique<PixbufAnimation>(animation, iter, std::move(frame));
}

}  // namespace toolkit
