/*
 * Moves a closed chain of vertices, drawing each line from a vertex to its successor.
 * allocateFigure must size the arrays for the line count in the options before initFigure fills
 * them, and stepVertex then advances one vertex at a time. Positions, speeds, colours and noise
 * all draw on the same random sequence, so changing the order or number of draws changes every
 * later one, even under a fixed seed.
 */
#include "figure/figure.h"

#include <cmath>

#include "devices/display.h"
#include "devices/random.h"
#include "figure/colors.h"
#include "figure/noise.h"
#include "figure/options.h"

namespace {

Figure shape;

// The single nearest to 0.001: no speed is ever slower.
constexpr float minimumSpeed = 0.001F;

float randomMagnitude() {
    const float r = randomUnit();
    return r < minimumSpeed ? minimumSpeed : r;
}

std::int16_t successor(std::int16_t i) {
    // The last vertex leads back to 1, which closes the chain.
    return i < options().lineCount ? static_cast<std::int16_t>(i + 1) : std::int16_t{1};
}

void bounceEffects(std::int16_t i) {
    // Recolouring changes the palette entry, not attr, so other lines with the same attribute
    // change colour too.
    if (options().multicolor || options().varyColors)
        recolorLine(shape.attr[i]);
    if (options().noiseEnabled)
        playBounceNoise(options().noiseFrequency);
}

// Strictly beyond 0 or the last pixel, the speed turns inwards and the other component
// gets a fresh magnitude; the vertex itself is not moved back.
void bounceOffEdges(std::int16_t i, float position, int last, float& speed, float& other) {
    if (position < 0) {
        speed = std::fabs(speed);
    } else if (position > static_cast<float>(last)) {
        speed = -std::fabs(speed);
    } else {
        return;
    }
    resampleSpeed(other);
    bounceEffects(i);
}

}  // namespace

Figure& figure() {
    return shape;
}

void allocateFigure(std::int16_t lineCount) {
    // One element more than the lines, because indices start at 1.
    const auto size = static_cast<std::size_t>(lineCount) + 1;
    shape.x.assign(size, 0.0F);
    shape.y.assign(size, 0.0F);
    shape.attr.assign(size, 0);
    shape.dx.assign(size, 0.0F);
    shape.dy.assign(size, 0.0F);
}

float randomSpeed() {
    const float magnitude = randomMagnitude();
    // A second draw picks the sign: below 0.5 negative, otherwise positive.
    const bool positive = std::floor(double{randomUnit()} * 2) != 0;
    return positive ? magnitude : -magnitude;
}

void resampleSpeed(float& v) {
    const float magnitude = randomMagnitude();
    // The direction is kept, and a speed of zero counts as negative.
    v = v > 0 ? magnitude : -magnitude;
}

void initFigure() {
    for (std::int16_t i = 1; i <= options().lineCount; ++i) {
        shape.x[i] = static_cast<float>(std::floor(double{randomUnit()} * screenWidth));
        shape.y[i] = static_cast<float>(std::floor(double{randomUnit()} * screenHeight));
        shape.dx[i] = randomSpeed();
        shape.dy[i] = randomSpeed();
        if (options().multicolor) {
            shape.attr[i] = static_cast<std::int16_t>(i % 15 + 1);
            recolorLine(shape.attr[i]);
        } else {
            shape.attr[i] = options().lineColor;
        }
    }
}

void stepVertex(std::int16_t i) {
    // Must come before the move, as drawFigureLine reads the vertex's current position.
    drawFigureLine(i, 0);
    shape.x[i] = shape.x[i] + shape.dx[i];
    shape.y[i] = shape.y[i] + shape.dy[i];
    bounceOffEdges(i, shape.x[i], screenWidth - 1, shape.dx[i], shape.dy[i]);
    // In a corner both calls act. This one gives dx a new magnitude but keeps the inward sign the
    // first call set, and the effects happen twice.
    bounceOffEdges(i, shape.y[i], screenHeight - 1, shape.dy[i], shape.dx[i]);
    drawFigureLine(i, shape.attr[i]);
}

void drawFigureLine(std::int16_t i, std::int16_t colour) {
    const std::int16_t j = successor(i);
    drawLine(shape.x[i], shape.y[i], shape.x[j], shape.y[j], colour);
}
