// The component object model for the window thread.
#pragma once

#include <memory>

namespace platform {

// Keeps COM initialised for the calling thread, a single-threaded apartment
// as windows and the shell's dialogs need, while it lives (Windows); nothing
// on systems without COM. Create it first on the window thread.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
