#pragma once

#include <memory>

namespace ovk {

// The handle of an object that several stages of a develop run share. Copies may be made and released on any thread.
template <class Object>
using CRefPtr = std::shared_ptr<Object>;

}  // namespace ovk
