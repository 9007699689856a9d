/*
 * Holds a ComScope for the object's life, so destroy it on the creating thread.
 */
#include "platform/com_apartment.h"
#include "platform/com_win.h"

namespace platform {

struct ComApartment::State {
  ComScope scope;
};

ComApartment::ComApartment() : state_(std::make_unique<State>()) {}
ComApartment::~ComApartment() = default;

}  // namespace platform
