#pragma once

// The arrow that swings toward the caged group to free next.
class DirectionIndecator {
  public:
    // Raised for one second whenever the target group changes.
    static inline bool changeDir = false;
};
