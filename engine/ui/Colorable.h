#pragma once
#include "engine/core/Math.h"

namespace engine {

// Anything with a colour the tweens can fade: UI text and images, renderers.
class Colorable {
  public:
    virtual ~Colorable() = default;
    virtual Color color() const = 0;
    virtual void setColor(const Color&) = 0;
};

}  // namespace engine
