/*
 * Brings a window up to date with a view in one of two ways. Changed pixels either become runs,
 * gathered by attribute and then filled by the server, or go out as blocks that the painter finds
 * and picture_ sends. Both ways compare the view with a record of what was sent, sent_ and
 * sentPalette_ for runs and the painter's own for blocks, so show() carries each record over when
 * it changes from one way to the other.
 */
#include "hosts/x11/x11_presenter.h"

#include <algorithm>
#include <cstring>

#include "parts/picture/window_layout.h"

namespace {

// What one more request costs the X server, in pixels it could have copied instead.
constexpr int requestPixels = 400;
// A colour change recolours old lines' remnants, mostly short runs: the server fills them
// more slowly than it puts the changed blocks below this factor, and faster from it (/L32
// /M /V measured 15 % dearer as runs at 2, 12 % cheaper at 6).
constexpr int recolouredByRequests = 4;

}  // namespace

// factor_ stays 0 and the painter has no target until show() gets a view with windowChanged set,
// so the first view must have it.
X11Presenter::X11Presenter(Display* display, Window window, const XWindowAttributes& attributes,
                           PixelFormat format)
    : display_(display),
      window_(window),
      format_(format),
      picture_(display, window, attributes),
      gc_(XCreateGC(display, window, 0, nullptr)) {}

bool X11Presenter::show(const ScreenToShow& view, int width, int height) {
    if (view.windowChanged) {
        painter_.retarget({nullptr, width, height, 0, format_});
        area_ = screenArea(width, height);
        // Whole division: an area narrower than screenWidth gives 0, which rules requests out
        // below.
        factor_ = area_.width / screenWidth;
        fillBorders(width, height);
        sentByRequests_ = false;
    }
    // With only the palette changed, factor 3 goes on to the blocks and factor 4 is sent as runs.
    const bool byRequests = factor_ > 0 && !view.text && !view.windowChanged &&
                            !view.screenSwitched &&
                            (!view.paletteChanged || factor_ >= recolouredByRequests);
    if (byRequests) {
        // Line runs compare attributes alone and would miss a pixel whose colour changed under the
        // same attribute.
        if (view.lines.complete && !view.paletteChanged) {
            addLineRuns(view.lines.lines, view.picture);
        } else {
            addChangedRuns(view.picture, *view.palette, view.rows);
        }
        // Set only after the runs are gathered, since addChangedRuns finds the new colours by
        // comparing with the old palette.
        sentPalette_ = *view.palette;
        sentByRequests_ = true;
        return fillRuns(*view.palette);
    }
    // The painter is told what the requests sent, as if it had sent it, so that it
    // compares the picture with what the window shows.
    if (sentByRequests_)
        painter_.changes(sent_->data(), sentPalette_, ChangedRows::all(), requestPixels);
    sentByRequests_ = false;
    const auto changed = painter_.changes(view.picture, *view.palette, view.rows, requestPixels);
    for (const Rectangle& rect : changed)
        picture_.send(painter_, view.picture, rect, gc_);
    // factor_ changes only together with windowChanged, which leads here, so sent_ is filled
    // before requests first rely on it.
    if (factor_ > 0) {  // what requests may be compared with
        std::copy_n(view.picture, pixelCount, sent_->begin());
        sentPalette_ = *view.palette;
    }
    return view.windowChanged || !changed.empty();
}

void X11Presenter::addLineRuns(std::span<const DrawnLine> lines, const std::uint8_t* picture) {
    for (const DrawnLine& line : lines) {
        forEachRun(line, [&](int y, int firstX, int lastX) {
            const std::uint8_t* now = picture + static_cast<std::ptrdiff_t>(y) * screenWidth;
            std::uint8_t* shown = sent_->data() + static_cast<std::ptrdiff_t>(y) * screenWidth;
            for (int x = firstX; x <= lastX; ++x) {
                if (now[x] == shown[x])
                    continue;
                // The changed pixels from here that are of one colour.
                const std::uint8_t attribute = now[x];
                // Marking pixels as shown while the run grows keeps a second line over the same
                // place from sending them again.
                int end = x;
                for (; end <= lastX && now[end] != shown[end] && now[end] == attribute; ++end)
                    shown[end] = attribute;
                addRun(y, x, end - 1, attribute);
                // The run holds at least pixel x, so the loop's own step resumes at end, the first
                // pixel not taken.
                x = end - 1;
            }
        });
    }
}

void X11Presenter::addChangedRuns(const std::uint8_t* picture, const PaletteTable& palette,
                                  ChangedRows rows) {
    std::array<bool, attributeCount> recoloured{};
    bool anyRecoloured = false;
    for (int a = 0; a < attributeCount; ++a) {
        recoloured[a] = !(palette[a] == sentPalette_[a]);
        anyRecoloured = anyRecoloured || recoloured[a];
    }
    // A changed colour can appear on any row, even one where no attribute changed.
    const ChangedRows scanned = anyRecoloured ? ChangedRows::all() : rows;
    for (int y = scanned.top; y <= scanned.bottom; ++y) {
        const std::uint8_t* now = picture + static_cast<std::ptrdiff_t>(y) * screenWidth;
        std::uint8_t* shown = sent_->data() + static_cast<std::ptrdiff_t>(y) * screenWidth;
        if (!anyRecoloured && std::memcmp(now, shown, screenWidth) == 0)
            continue;
        for (int x = 0; x < screenWidth; ++x) {
            const std::uint8_t attribute = now[x];
            if (attribute == shown[x] && !recoloured[attribute])
                continue;
            int end = x;
            for (; end < screenWidth && now[end] == attribute &&
                   (shown[end] != attribute || recoloured[attribute]);
                 ++end)
                shown[end] = attribute;
            addRun(y, x, end - 1, attribute);
            x = end - 1;
        }
    }
}

// A pixel is in at most one run of a frame, so the order of the colours does not matter.
bool X11Presenter::fillRuns(const PaletteTable& palette) {
    bool filled = false;
    for (int attribute = 0; attribute < attributeCount; ++attribute) {
        std::vector<XRectangle>& runs = runs_[attribute];
        if (runs.empty())
            continue;
        XSetForeground(display_, gc_, format_.pixel(palette[attribute]));
        XFillRectangles(display_, window_, gc_, runs.data(), static_cast<int>(runs.size()));
        // Clearing keeps the vector's memory for the next frame's runs.
        runs.clear();
        filled = true;
    }
    return filled;
}

void X11Presenter::addRun(int y, int firstX, int lastX, std::uint8_t attribute) {
    // With area_ at (10, 0) and factor 3, pixels 5 to 7 of row 2 become a rectangle at (25, 6), 9
    // wide and 3 high.
    runs_[attribute].push_back({static_cast<short>(area_.x + firstX * factor_),
                                static_cast<short>(area_.y + y * factor_),
                                static_cast<unsigned short>((lastX - firstX + 1) * factor_),
                                static_cast<unsigned short>(factor_)});
}

void X11Presenter::send(const std::uint32_t* pixels, const Rectangle& rect) {
    picture_.send(pixels, rect, gc_);
}

void X11Presenter::fillBorders(int width, int height) {
    XSetForeground(display_, gc_, format_.pixel(0));  // opaque black
    const auto fill = [this](int x, int y, int w, int h) {
        // A negative size would turn into a huge one when cast to unsigned.
        if (w > 0 && h > 0) {
            XFillRectangle(display_, window_, gc_, x, y, static_cast<unsigned>(w),
                           static_cast<unsigned>(h));
        }
    };
    const int below = area_.y + area_.height;
    const int right = area_.x + area_.width;
    // The top and bottom strips take the window's full width and the side ones only the picture's
    // height, so no corner is filled twice.
    fill(0, 0, width, area_.y);
    fill(0, below, width, height - below);
    fill(0, area_.y, area_.x, area_.height);
    fill(right, area_.y, width - right, area_.height);
}
