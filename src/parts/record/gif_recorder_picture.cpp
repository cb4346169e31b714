#include "parts/record/gif_recorder_picture.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr AttributeSet everyIndex = (1U << attributeCount) - 1;

// Stored with the global table when every colour needed is there, as after a palette
// change back to known colours; otherwise with the picture's own palette.
IndexPlan planIndices(const PaletteTable& global, const PaletteTable& colors, AttributeSet needed) {
    IndexPlan plan;
    for (int a = 0; a < attributeCount; ++a) {
        if ((needed >> a & 1U) == 0)
            continue;
        const auto found = std::find(global.begin(), global.end(), colors[a]);
        if (found == global.end()) {
            IndexPlan local;
            local.localColors = &colors;
            for (int b = 0; b < attributeCount; ++b)
                local.index[b] = static_cast<std::uint8_t>(b);
            local.indicesUsed = needed;
            return local;
        }
        plan.index[a] = static_cast<std::uint8_t>(found - global.begin());
        plan.indicesUsed |= 1U << plan.index[a];
    }
    return plan;
}

}  // namespace

PairSurvey surveyPairs(const PixelPairs& pairs) {
    std::array<bool, pairCount> seen{};
    std::size_t looked = 0;
    const Rectangle& area = pairs.area();
    for (int y = area.y; y < area.y + area.height; ++y) {
        pairs.forEachLooked(y, [&](std::size_t, std::size_t pair) {
            seen[pair] = true;
            ++looked;
        });
    }
    PairSurvey survey;
    survey.anyUnchanged = looked < pairs.width() * static_cast<std::size_t>(area.height);
    for (std::size_t pair = 0; pair < pairCount; ++pair) {
        if (!seen[pair])
            continue;
        if (pairs.changed(pair)) {
            survey.changedAttributes |= 1U << (pair & 0x0F);
        } else {
            survey.anyUnchanged = true;
        }
    }
    return survey;
}

// Unchanged pixels are stored as a transparent index when the table has one to spare, so
// that only what moved is drawn.
PicturePlan planPicture(const PixelPairs& pairs, const PairSurvey& survey,
                        const PaletteTable& global, const PaletteTable& colors) {
    PicturePlan plan;
    plan.indices = planIndices(global, colors, survey.changedAttributes);
    if (survey.anyUnchanged) {
        if (plan.indices.indicesUsed != everyIndex) {
            plan.transparent = std::countr_one(plan.indices.indicesUsed);
        } else {
            // No index to spare: every pixel is drawn as it is.
            AttributeSet allAttributes = 0;
            const Rectangle& area = pairs.area();
            for (int y = area.y; y < area.y + area.height; ++y) {
                const std::uint8_t* now = pairs.pendingRow(y);
                for (std::size_t x = 0; x < pairs.width(); ++x)
                    allAttributes |= 1U << now[x];
            }
            plan.indices = planIndices(global, colors, allAttributes);
        }
    }
    for (std::size_t pair = 0; pair < pairCount; ++pair) {
        plan.stored[pair] = plan.transparent >= 0 && !pairs.changed(pair)
                                ? static_cast<std::uint8_t>(plan.transparent)
                                : plan.indices.index[pair & 0x0F];
    }
    return plan;
}

void encodeRow(const PixelPairs& pairs, const PicturePlan& plan, int y, std::uint8_t* row) {
    if (pairs.samePalette() && plan.transparent >= 0) {
        // Equal attributes are all transparent; only the others are looked up.
        std::memset(row, plan.transparent, pairs.width());
    } else if (pairs.samePalette()) {
        const std::uint8_t* now = pairs.pendingRow(y);
        for (std::size_t x = 0; x < pairs.width(); ++x)
            row[x] = plan.indices.index[now[x]];
    }
    pairs.forEachLooked(y, [&](std::size_t x, std::size_t pair) { row[x] = plan.stored[pair]; });
}
