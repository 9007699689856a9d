// Decoded pictures: what a canvas draws from. The platform decodes them from
// the bytes of a package file (PNG, JPEG) and keeps them in the form its
// canvas draws fastest; the portable code only sees their size.
//
// Every Picture of a build is made by that build's DecodePicture (or its
// DecodeAnimation), and only that build's canvas draws it.
//
// Threads: decoding is safe on any thread; a picture is immutable once made
// and may be drawn on the window thread while other threads hold it.
#pragma once

#include <memory>
#include <string>

namespace toolkit {

class Picture {
 public:
  virtual ~Picture() = default;
  // Size in pixels; never 0 for a decoded picture.
  virtual int width() const = 0;
  virtual int height() const = 0;
};

// Decodes the still picture in `bytes` (PNG or JPEG; for an animated format,
// its first frame). Null when the bytes are no picture the platform reads.
std::unique_ptr<Picture> DecodePicture(const std::string& bytes);

// A picture whose frames change with time (GIF). The frame shown depends on
// the real time since decoding, as on any display of the picture.
//
// Threads: window thread only.
class AnimatedPicture {
 public:
  virtual ~AnimatedPicture() = default;
  // Whether there is more than one frame.
  virtual bool IsAnimated() const = 0;
  // The frame due at the last Advance (or at decoding); never null. Valid
  // until the next Advance.
  virtual const Picture& CurrentFrame() const = 0;
  // How long the current frame shows, in milliseconds; negative when it
  // stays for ever (a still picture, the last frame of a finished loop).
  virtual int CurrentDelayMs() const = 0;
  // Moves to the frame due now. Returns true when the frame changed.
  virtual bool Advance() = 0;
};

// Decodes `bytes` as a picture that may be animated (GIF, or any still
// format DecodePicture reads, as one frame). Null when unreadable.
std::unique_ptr<AnimatedPicture> DecodeAnimation(const std::string& bytes);

}  // namespace toolkit
