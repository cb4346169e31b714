/*
 * Checks how the vertices of a moving figure are placed, stepped, bounced and drawn. The order of
 * random draws is part of the expected result: a test runs the figure code from a known seed, then
 * repeats the draws with its own generator from the same seed. An additional, missing or swapped
 * draw therefore shows up as a wrong speed or colour. The fixture resets the devices and enters
 * graphics mode, and useLines then allocates the figure, which must happen before vertices are
 * placed or stepped. Vertices and lines both count from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "devices/display.h"
#include "devices/random.h"
#include "devices/sound.h"
#include "figure/colors.h"
#include "figure/figure.h"
#include "figure/options.h"
#include "support/test_host.h"

namespace {

// The draws of the random source for a seed, as the figure sees them.
class Draws {
  public:
    explicit Draws(std::uint32_t seed) : generator_(seed) {}
    // The top 24 bits times 2^-24 give a float from 0 up to but not including 1, with no rounding.
    float next() { return static_cast<float>(generator_() >> 8) * 0x1p-24F; }
    // A draw below 0.001 is raised to it and not drawn again, so each magnitude uses up exactly
    // one number.
    float magnitude() {
        const float r = next();
        return r < 0.001F ? 0.001F : r;
    }

  private:
    std::mt19937 generator_;
};

// A position and the speed that one step adds to it.
struct Vertex {
    float x, y, dx, dy;
};

void place(std::int16_t i, Vertex v) {
    figure().x[i] = v.x;
    figure().y[i] = v.y;
    figure().dx[i] = v.dx;
    figure().dy[i] = v.dy;
}

class FigureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetDevices(seed);
        setGraphicsMode();
        // In background mode the tones of bounces queue up without holding the caller, so a test
        // can count them afterwards.
        setBackgroundSound();
    }
    void useLines(std::int16_t count) {
        // The options are copied, changed and set as a whole, so what another helper set before
        // stays in force.
        Options lines = options();
        lines.lineCount = count;
        setOptions(lines);
        allocateFigure(count);
        // Without /M initFigure leaves the attributes as they are, so they get a visible value
        // here.
        for (std::int16_t i = 1; i <= count; ++i)
            figure().attr[i] = 7;
    }
    static void useNoise(std::int16_t frequency) {
        Options noise = options();
        noise.noiseEnabled = flagTrue;
        noise.noiseFrequency = frequency;
        setOptions(noise);
    }
    // One of the switches' flags (/M, /V) set.
    static void turnOn(std::int16_t Options::*flag) {
        Options on = options();
        on.*flag = flagTrue;
        setOptions(on);
    }
    static constexpr std::uint32_t seed = 5;
};

TEST_F(FigureTest, InitDrawsSixNumbersPerVertexInOrder) {
    useLines(3);
    initFigure();
    Draws draws(seed);
    for (std::int16_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(figure().x[i], std::floor(double{draws.next()} * 640));
        EXPECT_EQ(figure().y[i], std::floor(double{draws.next()} * 480));
        // Each speed takes two draws, the magnitude and then the sign; a sign draw below one half
        // gives floor 0 and so a negative speed.
        for (float speed : {figure().dx[i], figure().dy[i]}) {
            const float magnitude = draws.magnitude();
            const bool positive = std::floor(double{draws.next()} * 2) != 0;
            EXPECT_EQ(speed, positive ? magnitude : -magnitude);
        }
        EXPECT_EQ(figure().attr[i], 7);
    }
    EXPECT_EQ(pixelAttribute(static_cast<int>(figure().x[1]), static_cast<int>(figure().y[1])), 0)
        << "nothing is drawn";
}

TEST_F(FigureTest, WithMulticolourEachVertexDrawsItsColourAfterItsSpeeds) {
    useLines(3);
    turnOn(&Options::multicolor);
    initFigure();
    Draws draws(seed);
    for (std::int16_t i = 1; i <= 3; ++i) {
        for (int d = 0; d < 6; ++d)
            draws.next();  // the position and the two speeds
        // This is the seventh draw of the vertex, and its entry is 2 to 16, so black is not
        // chosen.
        const int entry = static_cast<int>(std::floor(double{draws.next()} * 15)) + 2;
        EXPECT_EQ(figure().attr[i], i % 15 + 1);
        EXPECT_EQ(paletteEntry(figure().attr[i]), colorTable().entry[entry]) << "vertex " << i;
    }
}

TEST_F(FigureTest, ASpeedIsNeverSlowerThanOneThousandth) {
    // Find a seed whose first draw is below 0.001.
    std::uint32_t lowSeed = 0;
    // 0.001 * 2^24 is about 16777.2, so a top part below 16777 is a draw below 0.001. About one
    // seed in a thousand has one, so the search is short.
    while ((std::mt19937(lowSeed)() >> 8) >= 16777)
        ++lowSeed;
    startRandom(lowSeed);
    float v = -0.7F;
    resampleSpeed(v);
    EXPECT_EQ(v, -0.001F);
    startRandom(lowSeed);
    EXPECT_EQ(std::fabs(randomSpeed()), 0.001F);
    // The limit is the float nearest to 0.001, which is slightly above it; comparing with the
    // double 0.001 would fail.
    EXPECT_EQ(0.001F, 0.0010000000474974513F);
}

TEST_F(FigureTest, ResamplingKeepsTheSign) {
    for (int i = 0; i < 1000; ++i) {
        float down = -0.7F;
        float up = 0.7F;
        resampleSpeed(down);
        resampleSpeed(up);
        ASSERT_TRUE(down <= -0.001F && down > -1.0F);
        ASSERT_TRUE(up >= 0.001F && up < 1.0F);
    }
}

struct EdgeCase {
    const char* what;
    Vertex start;
    Vertex after;  // NaN: a fresh magnitude with the sign of the value given
    int bounces;
};

TEST_F(FigureTest, EdgesBounceOnlyWhenStrictlyPassed) {
    // A NaN has a sign bit too, so -fresh asks for a negative result, and copysign hands that sign
    // to the drawn magnitude.
    const float fresh = NAN;
    // In the last case the vertex moves from -0.3 to about -0.299 and is still outside. Its dx
    // stays positive, so a bounce points the speed inward and does not just negate it, which would
    // send the vertex further out.
    const EdgeCase cases[] = {
        {"exactly 639 stays", {638.5F, 50, 0.5F, 0.25F}, {639, 50.25F, 0.5F, 0.25F}, 0},
        {"exactly 0 stays", {0.5F, 50, -0.5F, 0.25F}, {0, 50.25F, -0.5F, 0.25F}, 0},
        {"exactly 479 stays", {50, 478.5F, 0.25F, 0.5F}, {50.25F, 479, 0.25F, 0.5F}, 0},
        {"exactly 0 down stays", {50, 0.5F, 0.25F, -0.5F}, {50.25F, 0, 0.25F, -0.5F}, 0},
        {"639.25 bounces", {638.75F, 50, 0.5F, 0.25F}, {639.25F, 50.25F, -0.5F, fresh}, 1},
        {"left edge", {0.25F, 50, -0.5F, -0.25F}, {-0.25F, 49.75F, 0.5F, -fresh}, 1},
        {"bottom edge", {50, 479, 0.25F, 0.5F}, {50.25F, 479.5F, fresh, -0.5F}, 1},
        {"top edge", {50, 0.25F, -0.25F, -0.5F}, {49.75F, -0.25F, -fresh, 0.5F}, 1},
        {"still outside bounces again",
         {-0.3F, 50, 0.001F, 0.25F},
         {-0.3F + 0.001F, 50.25F, 0.001F, fresh},
         1},
    };
    for (const EdgeCase& c : cases) {
        // gtest sets the fixture up once per test, so each case does it again to start from the
        // seed with no tones queued.
        SetUp();
        useLines(3);
        useNoise(440);
        place(1, c.start);
        place(2, {300, 300, 0.5F, 0.5F});
        place(3, {200, 100, 0.5F, 0.5F});
        stepVertex(1);
        // No case passes more than one edge, so the fresh magnitude is the first number after the
        // seed.
        Draws draws(seed);
        const Vertex& a = c.after;
        EXPECT_EQ(figure().x[1], a.x) << c.what;
        EXPECT_EQ(figure().y[1], a.y) << c.what;
        // A bounce turns its own component and gives the other a fresh magnitude.
        EXPECT_EQ(figure().dx[1], std::isnan(a.dx) ? std::copysign(draws.magnitude(), a.dx) : a.dx)
            << c.what;
        EXPECT_EQ(figure().dy[1], std::isnan(a.dy) ? std::copysign(draws.magnitude(), a.dy) : a.dy)
            << c.what;
        EXPECT_EQ(queuedTones().size(), static_cast<std::size_t>(c.bounces)) << c.what;
    }
}

TEST_F(FigureTest, ACornerGivesTwoBouncesWithTheirSignsInTurn) {
    useLines(3);
    useNoise(440);
    // One step leads to about (-0.3, 479.7), past the left and the bottom edge at once. The left
    // edge is handled first, which decides which speed gets the first draw.
    place(1, {0.2F, 479.2F, -0.5F, 0.5F});
    place(2, {300, 300, 0.5F, 0.5F});
    place(3, {200, 100, 0.5F, 0.5F});
    stepVertex(1);
    Draws draws(seed);
    const float dyMagnitude = draws.magnitude();  // left edge: dy keeps its + sign
    const float dxMagnitude = draws.magnitude();  // bottom edge: dx keeps its new + sign
    EXPECT_EQ(figure().dy[1], -dyMagnitude) << "then turned by the bottom edge";
    EXPECT_EQ(figure().dx[1], dxMagnitude);
    EXPECT_EQ(queuedTones().size(), 2U) << "two tones in one step";
}

// With /V a bounce first gives the other component its fresh magnitude, then recolours
// the line: the order of the two draws is part of every figure a seed makes.
TEST_F(FigureTest, WithVaryColoursABounceDrawsTheFreshSpeedThenTheColour) {
    useLines(3);
    turnOn(&Options::varyColors);
    loadColorTable();
    place(1, {638.75F, 50, 0.5F, 0.25F});  // about to pass the right edge
    place(2, {300, 300, 0.5F, 0.5F});
    place(3, {200, 100, 0.5F, 0.5F});
    stepVertex(1);
    Draws draws(seed);
    // Taken before the colour, as the bounce does; swapping these two lines would expect the wrong
    // speed and the wrong entry.
    const float fresh = draws.magnitude();
    const int entry = static_cast<int>(std::floor(double{draws.next()} * 15)) + 2;
    EXPECT_EQ(figure().dx[1], -0.5F);
    EXPECT_EQ(figure().dy[1], fresh);
    EXPECT_EQ(paletteEntry(figure().attr[1]), colorTable().entry[entry]);
}

TEST_F(FigureTest, LineIJoinsVertexIToItsSuccessorAndTheLastClosesTheFigure) {
    useLines(3);
    // The midpoints (15, 10), (15, 20) and (10, 20) each lie on one side only, so a single pixel
    // tells which line was drawn.
    place(1, {10, 10, 0.5F, 0.5F});
    place(2, {20, 10, 0.5F, 0.5F});
    place(3, {10, 30, 0.5F, 0.5F});
    drawFigureLine(3, 4);
    EXPECT_EQ(pixelAttribute(10, 20), 4) << "line 3 runs from vertex 3 to vertex 1";
    EXPECT_EQ(pixelAttribute(15, 10), 0);
    drawFigureLine(1, 5);
    EXPECT_EQ(pixelAttribute(15, 10), 5);
    drawFigureLine(2, 6);
    EXPECT_EQ(pixelAttribute(15, 20), 6);
}

// Line 1 is drawn to where vertex 2 was and erased to where it went, so the part of it
// near the old position stays on the screen.
TEST_F(FigureTest, TheEraseMissesAndARemnantStays) {
    useLines(3);
    place(1, {0.4F, 300, 0.001F, 0.001F});
    place(2, {300, 300.4F, 0.001F, 0.9F});  // rounds to row 300, then 301 after one move
    place(3, {600, 0, 0.001F, 0.001F});
    for (int frame = 0; frame < 2; ++frame) {
        for (std::int16_t i = 1; i <= 3; ++i)
            stepVertex(i);
    }
    // The erase from (0, 300) to (300, 301) took row 300 only up to x = 74.
    for (int x = 10; x <= 290; ++x) {
        // In row 300 the columns up to 74 were drawn again in the second frame, and those from 75
        // on are left from the first.
        ASSERT_EQ(pixelAttribute(x, 300), 7) << "x = " << x << ": remnant or redraw";
        ASSERT_EQ(pixelAttribute(x, 301), x >= 75 ? 7 : 0) << "x = " << x;
    }
}

TEST_F(FigureTest, OverAMillionFramesVerticesStayNearTheScreenAndNeverStop) {
    useLines(4);
    initFigure();
    for (int frame = 0; frame < 1'000'000; ++frame) {
        for (std::int16_t i = 1; i <= 4; ++i) {
            stepVertex(i);
            const Figure& f = figure();
            // Speeds stay below 1 and turn inward at an edge, so a vertex overshoots by less than
            // one pixel. The upper limits are included because 639 plus a speed just under 1
            // rounds to 640 in a float.
            ASSERT_TRUE(f.x[i] > -1 && f.x[i] <= 640 && f.y[i] > -1 && f.y[i] <= 480)
                << "frame " << frame << " vertex " << i << " at " << f.x[i] << "," << f.y[i];
            // A speed of zero would stop the vertex in that direction for good until the other one
            // bounced; the least magnitude of 0.001 rules it out.
            ASSERT_TRUE(f.dx[i] != 0 && f.dy[i] != 0) << "frame " << frame;
        }
    }
}

}  // namespace
