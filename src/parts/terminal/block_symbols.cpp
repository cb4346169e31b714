#include "parts/terminal/block_symbols.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>

namespace {

using Split = BlockSymbol::Split;

constexpr std::array<BlockSymbol, 20> symbols{{
    {" ", Split::rows, 0x00},          {"\u2580", Split::rows, 0x0F},  // upper half
    {"\u2581", Split::rows, 0x80},                                     // lower eighths: one
    {"\u2582", Split::rows, 0xC0},                                     // two
    {"\u2583", Split::rows, 0xE0},                                     // three
    {"\u2585", Split::rows, 0xF8},                                     // five
    {"\u2586", Split::rows, 0xFC},                                     // six
    {"\u2594", Split::rows, 0x01},                                     // upper eighth
    {"\u258F", Split::columns, 0x01},                                  // left eighths: one
    {"\u258E", Split::columns, 0x03},                                  // two
    {"\u258D", Split::columns, 0x07},                                  // three
    {"\u258B", Split::columns, 0x1F},                                  // five
    {"\u258A", Split::columns, 0x3F},                                  // six
    {"\u2595", Split::columns, 0x80},                                  // right eighth
    {"\u2590", Split::columns, 0xF0},                                  // right half
    {"\u2598", Split::quadrants, 0x1}, {"\u259D", Split::quadrants, 0x2},
    {"\u2596", Split::quadrants, 0x4}, {"\u2597", Split::quadrants, 0x8},
    {"\u259E", Split::quadrants, 0x6},  // top right and bottom left
}};

// The eighths of each symbol's ink.
constexpr std::array<int, symbols.size()> inkEighths = [] {
    std::array<int, symbols.size()> counts{};
    for (std::size_t s = 0; s < symbols.size(); ++s) {
        counts[s] = std::popcount(symbols[s].ink) *
                    (symbols[s].split == BlockSymbol::Split::quadrants ? 16 : 8);
    }
    return counts;
}();

// The ink of a symbol of rows or columns is a run of them, from the first to before the
// last; the space's is empty.
constexpr std::array<std::pair<int, int>, symbols.size()> inkRuns = [] {
    std::array<std::pair<int, int>, symbols.size()> runs{};
    for (std::size_t s = 1; s < symbols.size(); ++s)
        runs[s] = {std::countr_zero(symbols[s].ink), std::bit_width(symbols[s].ink)};
    return runs;
}();
static_assert([] {
    for (std::size_t s = 1; s < symbols.size(); ++s) {
        const auto [from, to] = inkRuns[s];
        if (symbols[s].split != BlockSymbol::Split::quadrants &&
            symbols[s].ink != ((1 << to) - (1 << from)))
            return false;
    }
    return true;
}());

// xterm's 16 colours as it starts.
constexpr std::array<Rgb8, 16> ansiColors{{
    {0, 0, 0},
    {205, 0, 0},
    {0, 205, 0},
    {205, 205, 0},
    {0, 0, 238},
    {205, 0, 205},
    {0, 205, 205},
    {229, 229, 229},
    {127, 127, 127},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {92, 92, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};
// xterm's 6 x 6 x 6 cube (16 to 231) and its 24 greys (232 to 255).
constexpr std::array<int, 6> cubeLevels{0, 95, 135, 175, 215, 255};
constexpr int cubeStart = 16;
constexpr int greyStart = 232;
constexpr int greyCount = 24;
constexpr int greyLevel(int i) {
    return 8 + 10 * i;
}

using Sum = std::array<std::int64_t, 3>;

// A colour's components in lanes of a 64-bit word, red lowest. An eighth is at most 80
// units across by 60 down (the units being cut by the common factor of 640 or 480 pixels
// and eight times the cells, at least 8), so the sum of its colours is at most
// 80 * 60 * 255, which a lane holds.
constexpr int laneBits = 21;
static_assert(80 * 60 * 255 < 1 << laneBits);

Sum unpacked(std::uint64_t color) {
    constexpr std::uint64_t lane = (std::uint64_t{1} << laneBits) - 1;
    return {static_cast<std::int64_t>(color & lane),
            static_cast<std::int64_t>(color >> laneBits & lane),
            static_cast<std::int64_t>(color >> 2 * laneBits)};
}

Sum& operator+=(Sum& a, const Sum& b) {
    for (std::size_t c = 0; c < 3; ++c)
        a[c] += b[c];
    return a;
}
Sum operator-(const Sum& a, const Sum& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// The error of showing, over `area` units whose colours add up to `sum`, the colour c:
// the sum of squared distances less the part that is the same for every colour.
std::int64_t errorOf(const Sum& sum, std::int64_t area, int red, int green, int blue) {
    return area * (red * red + green * green + blue * blue) -
           2 * (red * sum[0] + green * sum[1] + blue * sum[2]);
}

}  // namespace

std::span<const BlockSymbol> blockSymbols() {
    return symbols;
}

Rgb8 cellColorRgb(CellColors colors, int color) {
    const auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
    switch (colors) {
        case CellColors::sixteen:
            return ansiColors[static_cast<std::size_t>(color)];
        case CellColors::indexed256:
            if (color >= greyStart) {
                const std::uint8_t grey = byte(greyLevel(color - greyStart));
                return {grey, grey, grey};
            }
            return {byte(cubeLevels[static_cast<std::size_t>((color - cubeStart) / 36)]),
                    byte(cubeLevels[static_cast<std::size_t>((color - cubeStart) / 6 % 6)]),
                    byte(cubeLevels[static_cast<std::size_t>((color - cubeStart) % 6)])};
        case CellColors::truecolor:
            break;
    }
    return {byte(color >> 16 & 0xFF), byte(color >> 8 & 0xFF), byte(color & 0xFF)};
}

SymbolMatcher::Shares::Shares(int cells, int pixels)
    : eighthUnits(pixels / std::gcd(cells * 8, pixels)) {
    const int pixelUnits = cells * 8 / std::gcd(cells * 8, pixels);
    for (int k = 0; k < cells * 8; ++k) {
        start.push_back(static_cast<int>(shares.size()));
        const int low = k * eighthUnits;
        const int high = low + eighthUnits;
        for (int p = low / pixelUnits; p * pixelUnits < high; ++p) {
            shares.push_back(
                {p, k % 8, std::min(high, (p + 1) * pixelUnits) - std::max(low, p * pixelUnits)});
        }
    }
    start.push_back(static_cast<int>(shares.size()));
    shares.push_back({0, -1, 0});
}

std::span<const SymbolMatcher::Share> SymbolMatcher::Shares::of(int cell) const {
    const auto first = static_cast<std::size_t>(cell) * 8;
    return std::span(shares).subspan(static_cast<std::size_t>(start[first]),
                                     static_cast<std::size_t>(start[first + 8] - start[first]));
}

SymbolMatcher::SymbolMatcher(int columns, int rows, CellColors colors)
    : columns_(columns),
      rows_(rows),
      colors_(colors),
      across_(columns, screenWidth),
      down_(rows, screenHeight),
      eighthArea_(static_cast<std::int64_t>(across_.eighthUnits) * down_.eighthUnits) {
    setPalette(standardPalette());
}

void SymbolMatcher::setPalette(const PaletteTable& palette) {
    palette_ = palette;
    for (std::size_t a = 0; a < attributeCount; ++a) {
        const Rgb8 rgb = rgb8(palette[a]);
        packed_[a] = std::uint64_t{rgb.red} | std::uint64_t{rgb.green} << laneBits |
                     std::uint64_t{rgb.blue} << 2 * laneBits;
        const std::int64_t units = 64 * eighthArea_;
        plain_[a] = nearest({rgb.red * units, rgb.green * units, rgb.blue * units}, 64).color;
    }
}

PixelRange SymbolMatcher::columnPixels(int column) const {
    const std::span<const Share> shares = across_.of(column);
    return {shares.front().pixel, shares.back().pixel};
}

PixelRange SymbolMatcher::rowPixels(int row) const {
    const std::span<const Share> shares = down_.of(row);
    return {shares.front().pixel, shares.back().pixel};
}

SymbolCell SymbolMatcher::match(const std::uint8_t* picture, int column, int row) const {
    const PixelRange xs = columnPixels(column);
    const PixelRange ys = rowPixels(row);
    const std::uint8_t first = picture[ys.first * screenWidth + xs.first];
    const auto other = [first](std::uint8_t a) { return a != first; };
    bool plain = true;
    for (int y = ys.first; plain && y <= ys.last; ++y) {
        const std::uint8_t* line = picture + static_cast<std::ptrdiff_t>(y) * screenWidth;
        plain = std::none_of(line + xs.first, line + xs.last + 1, other);
    }
    if (plain)
        return {0, plain_[first], plain_[first]};

    // Each eighth's colours weighted by the units of it that each pixel covers: across each
    // picture row, then down, a row that two eighths share taken across once. The eighths'
    // sums fit the lanes of a packed colour.
    std::array<std::array<std::uint64_t, 8>, 8> packedEighths{};  // [row][column]
    const Share* const acrossShares = across_.of(column).data();
    std::array<std::uint64_t, 8> across{};
    int acrossRow = -1;
    for (const Share& down : down_.of(row)) {
        if (down.pixel != acrossRow) {
            acrossRow = down.pixel;
            const std::uint8_t* line =
                picture + static_cast<std::ptrdiff_t>(down.pixel) * screenWidth;
            const Share* share = acrossShares;
            for (std::size_t i = 0; i < 8; ++i) {
                std::uint64_t sum = 0;
                for (; share->eighth == static_cast<int>(i); ++share)
                    sum += static_cast<std::uint64_t>(share->units) * packed_[line[share->pixel]];
                across[i] = sum;
            }
        }
        std::array<std::uint64_t, 8>& eighthRow =
            packedEighths[static_cast<std::size_t>(down.eighth)];
        for (std::size_t i = 0; i < 8; ++i)
            eighthRow[i] += static_cast<std::uint64_t>(down.units) * across[i];
    }
    // The sums of the eighth rows above each one, of the columns left of each one, and of
    // the quadrants.
    std::array<Sum, 9> above{};
    std::array<Sum, 9> left{};
    std::array<Sum, 4> quadrantSums{};
    for (std::size_t j = 0; j < 8; ++j) {
        for (std::size_t i = 0; i < 8; ++i) {
            const Sum eighth = unpacked(packedEighths[j][i]);
            above[j + 1] += eighth;
            left[i + 1] += eighth;
            quadrantSums[(j / 4) * 2 + i / 4] += eighth;
        }
    }
    for (std::size_t k = 1; k < 9; ++k) {
        above[k] += above[k - 1];
        left[k] += left[k - 1];
    }
    const Sum& total = above[8];

    // Each symbol's ink, and the least error its two parts could have in any colours,
    // those of their means: after the symbol of the least such error, one whose least error
    // is above the best found cannot be better.
    std::array<Sum, symbols.size()> inks{};
    std::array<double, symbols.size()> least{};
    for (std::size_t s = 0; s < symbols.size(); ++s) {
        const BlockSymbol& symbol = symbols[s];
        Sum& ink = inks[s];
        const auto [from, to] = inkRuns[s];
        switch (symbol.split) {
            case Split::rows:
                ink = above[static_cast<std::size_t>(to)] - above[static_cast<std::size_t>(from)];
                break;
            case Split::columns:
                ink = left[static_cast<std::size_t>(to)] - left[static_cast<std::size_t>(from)];
                break;
            case Split::quadrants:
                for (std::size_t k = 0; k < 4; ++k) {
                    if ((symbol.ink >> k & 1) != 0)
                        ink += quadrantSums[k];
                }
                break;
        }
        least[s] = leastError(ink, inkEighths[s]) + leastError(total - ink, 64 - inkEighths[s]);
    }
    SymbolCell best;
    std::int64_t bestError = std::numeric_limits<std::int64_t>::max();
    const auto tryOut = [&](std::size_t s) {
        const Choice background = nearest(total - inks[s], 64 - inkEighths[s]);
        const Choice foreground = s == 0 ? background : nearest(inks[s], inkEighths[s]);
        const std::int64_t error = (s == 0 ? 0 : foreground.error) + background.error;
        // Of two symbols as good, the first of the table.
        if (error < bestError || (error == bestError && s < best.symbol)) {
            bestError = error;
            best = {static_cast<std::uint8_t>(s), foreground.color, background.color};
        }
    };
    const auto likeliest =
        static_cast<std::size_t>(std::min_element(least.begin(), least.end()) - least.begin());
    tryOut(likeliest);
    for (std::size_t s = 0; s < symbols.size(); ++s) {
        // The least error in doubles is a little off the exact one: a margin of 1.
        if (s != likeliest && least[s] <= static_cast<double>(bestError) + 1)
            tryOut(s);
    }
    return best;
}

double SymbolMatcher::leastError(const Sum& sum, int eighths) const {
    if (eighths == 0)
        return 0;
    const auto area = static_cast<double>(eighths * eighthArea_);
    double square = 0;
    for (const std::int64_t component : sum)
        square += static_cast<double>(component) * static_cast<double>(component);
    return -square / area;
}

SymbolMatcher::Choice SymbolMatcher::nearest(const Sum& sum, int eighths) const {
    const std::int64_t area = eighths * eighthArea_;
    switch (colors_) {
        case CellColors::sixteen:
            return nearestOf16(sum, area);
        case CellColors::indexed256:
            return nearestOf256(sum, area);
        case CellColors::truecolor:
            break;
    }
    return nearestTrue(sum, area);
}

SymbolMatcher::Choice SymbolMatcher::nearestOf16(const Sum& sum, std::int64_t area) const {
    Choice best{0, errorOf(sum, area, 0, 0, 0)};
    for (std::size_t c = 1; c < ansiColors.size(); ++c) {
        const Rgb8 rgb = ansiColors[c];
        const std::int64_t error = errorOf(sum, area, rgb.red, rgb.green, rgb.blue);
        if (error < best.error)
            best = {static_cast<int>(c), error};
    }
    return best;
}

SymbolMatcher::Choice SymbolMatcher::nearestOf256(const Sum& sum, std::int64_t area) const {
    // The error is a sum of parabolas in each component with its least at the mean: the
    // cube's best level in each component alone is the one nearest the mean, the next one
    // up being better while its midpoint with this one is below the mean.
    int cube = cubeStart;
    std::int64_t cubeError = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        std::size_t level = 0;
        while (level + 1 < cubeLevels.size() &&
               area * (cubeLevels[level] + cubeLevels[level + 1]) < 2 * sum[c])
            ++level;
        const std::int64_t v = cubeLevels[level];
        cube += static_cast<int>(level) * (c == 0 ? 36 : c == 1 ? 6 : 1);
        cubeError += area * v * v - 2 * v * sum[c];
    }
    Choice best{cube, cubeError};
    // The greys likewise, on the mean of the three components: grey i + 1 is better than
    // grey i while 3 * area * (26 + 20 i) < 2 * all.
    const std::int64_t all = sum[0] + sum[1] + sum[2];
    const std::int64_t above = 2 * all - 78 * area;
    const int grey = above <= 0 ? 0
                                : static_cast<int>(std::min<std::int64_t>(
                                      greyCount - 1, (above + 60 * area - 1) / (60 * area)));
    const int g = greyLevel(grey);
    const std::int64_t greyError = errorOf(sum, area, g, g, g);
    if (greyError < best.error)
        best = {greyStart + grey, greyError};
    return best;
}

SymbolMatcher::Choice SymbolMatcher::nearestTrue(const Sum& sum, std::int64_t area) {
    // Each component the mean rounded, halves down.
    std::array<int, 3> c{};
    for (std::size_t k = 0; k < 3; ++k)
        c[k] = static_cast<int>((2 * sum[k] + area - 1) / (2 * area));
    return {c[0] << 16 | c[1] << 8 | c[2], errorOf(sum, area, c[0], c[1], c[2])};
}
