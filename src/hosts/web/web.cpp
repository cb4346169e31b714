#include "hosts/web/web.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devices/clock.h"
#include "devices/display.h"
#include "devices/keyboard.h"
#include "devices/pace.h"
#include "devices/program_end.h"
#include "devices/random.h"
#include "devices/sound.h"
#include "hosts/web/web_audio.h"
#include "parts/keys/web_keys.h"
#include "parts/picture/changed_bands.h"
#include "parts/picture/screen_image.h"
#include "parts/picture/shown_screen.h"
#include "parts/picture/window_loop.h"
#include "parts/record/indexed_png.h"
#include "parts/record/memory_recording.h"

namespace {

// A run that never sleeps (--speed max) still gives the page its turn this often.
constexpr double longestBusySeconds = 0.016;
constexpr unsigned keyWaitMilliseconds = 20;

// What a rectangle of pixels costs the page beside its pixels: a call puts about this many
// pixels in the time the call itself takes.
constexpr int putCostPixels = 2500;

// The page's side of the host, in web/index.html.
// The page's canvas shows the host's pixels where they are, in the program's memory; only
// the rectangles given changed.
EM_JS(void, showScreen,
      (const std::uint32_t* rgba, const Rectangle* rects, std::size_t count, bool graphics),
      { quelixPage.show(HEAPU8.buffer, rgba, rects, count, graphics); });
EM_JS(void, keepSnapshot, (const std::uint8_t* png, std::size_t length),
      { quelixPage.keepSnapshot(HEAPU8.slice(png, png + length)); });
EM_JS(void, keepAnimation, (const std::uint8_t* gif, std::size_t length, bool cutShort),
      { quelixPage.keepAnimation(HEAPU8.slice(gif, gif + length), cutShort); });
EM_JS(void, announceStart, (std::uint32_t seed), { quelixPage.started(seed >>> 0); });
EM_JS(void, showFrozen, (bool frozen), { quelixPage.frozen(frozen); });
// What a call from the page asked for, copied out before the call returns.
EM_JS(void, handOver, (const std::uint8_t* bytes, std::size_t length),
      { quelixPage.handed = HEAPU8.slice(bytes, bytes + length); });
// Compresses in the zlib format with the browser's own compressor; the result is in
// memory from malloc, its length at `length`.
EM_ASYNC_JS(std::uint8_t*, browserDeflate,
            (const std::uint8_t* data, std::size_t size, std::size_t* length), {
                const bytes = await quelixPage.deflate(HEAPU8.slice(data, data + size));
                const copy = _malloc(bytes.length);
                HEAPU8.set(bytes, copy);
                HEAPU32[length >> 2] = bytes.length;
                return copy;
            });

// The graphics screen as the snapshot holds it, its rows not yet compressed: the page's
// compressor works while the run goes on.
struct Picture {
    std::vector<std::uint8_t> rows = pngScanlines();
    PaletteTable colors = palette();
    TextChunks text = runDescription();

    std::vector<std::uint8_t> png(std::span<const std::uint8_t> compressedRows) const {
        return indexedPng(compressedRows, colors, text);
    }
};

class WebHost : public Host {
  public:
    explicit WebHost(bool muted) : audio_(muted) {}

    void sleepUntil(double deadline) override;
    void graphicsEntered() override;
    void graphicsLeaving() override;
    void textChanged(const TextChange& change) override { shown_.textChanged(change); }
    void pollInput() override;
    bool awaitKey() override;
    void toneScheduled(const Tone& tone) override { audio_.toneScheduled(tone); }
    void tonesCut(double at) override { audio_.tonesCut(at); }
    void programEnding(int /*status*/) override { present(); }

    // Shows what changed, at most once a display refresh.
    void present();
    // False for a key that gives nothing, which the page then leaves to the browser.
    bool keyPressed(std::string_view key, bool ctrl, bool alt);
    void setMuted(bool muted) { audio_.setMuted(muted, wallClock().now(), queuedTones()); }
    std::vector<std::uint8_t> animationSoFar() { return recording_.soFar(); }
    bool animationCutShort() const { return recording_.cutShort(); }

  private:
    void yieldFor(double seconds);
    void paintRows(const std::uint8_t* picture, ChangedRows rows);
    void paintLines(std::span<const DrawnLine> lines);

    WebAudio audio_;
    MemoryRecording recording_;
    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(pixelCount);
    ShownScreen shown_;
    std::array<std::uint32_t, attributeCount> colors_{};
    ChangedBands changed_;
    double lastYield_ = 0;
    double nextPresent_ = 0;
    bool keyPushed_ = false;
};

WebHost* activeWebHost = nullptr;

// The page runs only while the program sleeps here, so the picture is shown here too: from
// the program's own pauses rather than from a call at every display refresh, which would
// have the browser make a frame at each one even while nothing changes.
void WebHost::yieldFor(double seconds) {
    if (wallClock().now() >= nextPresent_) {
        present();
        nextPresent_ = wallClock().now() + commonRefreshSeconds;
    }
    emscripten_sleep(seconds > 0 ? static_cast<unsigned>(std::ceil(seconds * 1000)) : 0);
    lastYield_ = wallClock().now();
}

void WebHost::sleepUntil(double deadline) {
    do {
        yieldFor(deadline - wallClock().now());
    } while (wallClock().now() < deadline);
}

void WebHost::pollInput() {
    recording_.pollInput();
    if (wallClock().now() - lastYield_ >= longestBusySeconds)
        yieldFor(0);
}

// On the graphics screen the wait is a freeze, which the page shows on its control.
bool WebHost::awaitKey() {
    const bool frozen = inGraphicsMode();
    if (frozen)
        showFrozen(true);
    keyPushed_ = false;
    while (!keyPushed_ && !endRequested())
        yieldFor(keyWaitMilliseconds / 1000.0);
    if (frozen)
        showFrozen(false);
    return true;
}

// The seed is known by now: the page puts it into its address.
// The page shows a frame at each display refresh: a sleep of the pace shorter than that
// costs a turn of the page and shows nothing sooner.
void WebHost::graphicsEntered() {
    setShortestPaceSleep(commonRefreshSeconds);
    recording_.graphicsEntered();
    announceStart(randomSeed());
}

// The picture and the recording are closed as the screen is left, so the page can hand them
// out after the run.
void WebHost::graphicsLeaving() {
    const std::vector<std::uint8_t> gif = recording_.graphicsLeaving();
    keepAnimation(gif.data(), gif.size(), recording_.cutShort());
    const Picture picture;
    std::size_t length = 0;
    std::uint8_t* compressed = browserDeflate(picture.rows.data(), picture.rows.size(), &length);
    const std::vector<std::uint8_t> png = picture.png({compressed, length});
    std::free(compressed);
    keepSnapshot(png.data(), png.size());
}

// The lines drawn since the last present are painted again, run by run, and only the bands
// around their runs are put; what lines cannot say is painted and put row by row.
void WebHost::present() {
    if (!shown_.changed())
        return;
    const ScreenToShow view = shown_.next();
    if (view.whole()) {
        // In memory each pixel is red, green, blue and alpha, as the canvas takes them.
        const PixelFormat canvasFormat{0, 8, 16, 0xFF000000U};
        for (int a = 0; a < attributeCount; ++a)
            colors_[static_cast<std::size_t>(a)] = canvasFormat.pixel((*view.palette)[a]);
        paintRows(view.picture, ChangedRows::all());
    } else if (view.lines.complete) {
        paintLines(view.lines.lines);
    } else {
        paintRows(view.picture, view.rows);
    }
    const std::span<const Rectangle> rects = changed_.take(putCostPixels);
    if (!rects.empty())
        showScreen(pixels_.data(), rects.data(), rects.size(), !view.text);
}

void WebHost::paintRows(const std::uint8_t* picture, ChangedRows rows) {
    if (rows.empty())
        return;
    const auto first = static_cast<std::size_t>(rows.top) * screenWidth;
    const auto end = static_cast<std::size_t>(rows.bottom + 1) * screenWidth;
    for (std::size_t i = first; i < end; ++i)
        pixels_[i] = colors_[picture[i]];
    changed_.addRows(rows);
}

// Drawn again in their order, the lines leave each pixel as the screen has it.
void WebHost::paintLines(std::span<const DrawnLine> lines) {
    for (const DrawnLine& line : lines) {
        const std::uint32_t color = colors_[line.attribute];
        forEachRun(line, [&](int y, int first, int last) {
            std::uint32_t* row = pixels_.data() + static_cast<std::ptrdiff_t>(y) * screenWidth;
            std::fill(row + first, row + last + 1, color);
            changed_.add(y, first, last);
        });
    }
}

bool WebHost::keyPressed(std::string_view key, bool ctrl, bool alt) {
    const std::string pressed = pageKey(key, ctrl, alt);
    if (pressed.empty())
        return false;
    pushKey(pressed);
    keyPushed_ = true;
    return true;
}

char keyName[32];
std::optional<Picture> requestedPicture;

}  // namespace

Host& webHost(bool muted) {
    static WebHost host(muted);
    activeWebHost = &host;
    return host;
}

// What the page calls; each runs while the program sleeps.
extern "C" {

// The page writes a key's name here, as UTF-8, before it calls quelixKeyDown.
EMSCRIPTEN_KEEPALIVE char* quelixKeyName() {
    return keyName;
}

EMSCRIPTEN_KEEPALIVE int quelixKeyDown(int length, int ctrl, int alt) {
    if (length < 0 || static_cast<std::size_t>(length) > sizeof keyName)
        return 0;
    return activeWebHost->keyPressed({keyName, static_cast<std::size_t>(length)}, ctrl != 0,
                                     alt != 0)
               ? 1
               : 0;
}

EMSCRIPTEN_KEEPALIVE void quelixSetMuted(int muted) {
    activeWebHost->setMuted(muted != 0);
}

// The screen now, in two steps around the page's compressor: its rows are handed over,
// then the PNG made of them once compressed. Nothing is handed over off the graphics screen.
EMSCRIPTEN_KEEPALIVE void quelixPictureRows() {
    if (!inGraphicsMode()) {
        requestedPicture.reset();
        handOver(nullptr, 0);
        return;
    }
    requestedPicture.emplace();
    handOver(requestedPicture->rows.data(), requestedPicture->rows.size());
}

EMSCRIPTEN_KEEPALIVE void quelixPicturePng(const std::uint8_t* compressedRows, std::size_t length) {
    const std::vector<std::uint8_t> png = requestedPicture
                                              ? requestedPicture->png({compressedRows, length})
                                              : std::vector<std::uint8_t>{};
    handOver(png.data(), png.size());
}

// The run so far as --record would write it; 1 when a long run's recording ended early.
EMSCRIPTEN_KEEPALIVE int quelixAnimation() {
    const std::vector<std::uint8_t> gif = activeWebHost->animationSoFar();
    handOver(gif.data(), gif.size());
    return activeWebHost->animationCutShort() ? 1 : 0;
}
}
