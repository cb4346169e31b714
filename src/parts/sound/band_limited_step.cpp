#include "parts/sound/band_limited_step.h"

#include <cmath>
#include <numbers>

namespace {

// Passes up to about 0.40 of the sample rate and stops from about 0.50 (Kaiser window,
// about 80 dB down), so whatever would fold back is gone.
constexpr double cutoff = 0.45;  // cycles a sample, the half-gain point
constexpr double kaiserBeta = 8.0;

double besselI0(double x) {
    double sum = 1;
    double term = 1;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// The filter's impulse response: a windowed sinc, `t` samples from its centre.
double kernel(double t) {
    const double u = t / BandLimitedStep::halfWidth;
    if (std::abs(u) >= 1)
        return 0;
    const double window = besselI0(kaiserBeta * std::sqrt(1 - u * u)) / besselI0(kaiserBeta);
    const double x = 2 * cutoff * t;
    const double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    return 2 * cutoff * sinc * window;
}

}  // namespace

BandLimitedStep::BandLimitedStep() {
    const int points = 2 * halfWidth * pointsPerSample + 1;
    const double step = 1.0 / pointsPerSample;
    std::vector<double> integral(points, 0.0);
    // Simpson's rule between table points; the table is the running integral.
    for (int i = 1; i < points; ++i) {
        const double a = -halfWidth + (i - 1) * step;
        integral[i] =
            integral[i - 1] + step / 6 * (kernel(a) + 4 * kernel(a + step / 2) + kernel(a + step));
    }
    // The truncated kernel's area is not quite 1; the step must end at exactly 1.
    table_.resize(points);
    for (int i = 0; i < points; ++i)
        table_[i] = static_cast<float>(integral[i] / integral.back());
}

double BandLimitedStep::at(double offset) const {
    const double x = (offset + halfWidth) * pointsPerSample;
    if (x <= 0)
        return 0;
    const int last = static_cast<int>(table_.size()) - 1;
    if (x >= last)
        return 1;
    const int i = static_cast<int>(x);
    const double fraction = x - i;
    return table_[i] + fraction * (table_[i + 1] - table_[i]);
}
