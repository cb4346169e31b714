#pragma once

#include <vector>

// A unit step as it looks after an ideal anti-aliasing filter: 0 until halfWidth samples
// before the edge, 1 from halfWidth samples after it, smooth in between. Adding its
// difference from a hard step at each edge of a square wave removes the wave's content
// above the sample rate's half, so nothing folds back.
class BandLimitedStep {
  public:
    static constexpr int halfWidth = 24;  // samples each side of the edge

    BandLimitedStep();

    // The step's value `offset` samples after the edge (negative: before it).
    double at(double offset) const;

  private:
    static constexpr int pointsPerSample = 128;

    std::vector<float> table_;  // from -halfWidth to +halfWidth, pointsPerSample a sample
};
