#include "platform/com_apartment.h"

namespace platform {

// There is no COM here: nothing to keep.
struct ComApartment::State {};

ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;

}  // namespace platform
