#include "hosts/web/web.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/web/web_audio.h"
#include "parts/keys/web_keys.h"
#include "parts/picture/screen_image.h"
#include "parts/record/indexed_png.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"

namespace {

// A run that never sleeps (--speed max) still gives the page its turn this often.
constexpr double longestBusySeconds = 0.016;
constexpr unsigned keyWaitMilliseconds = 20;

// The page's side of the host, in web/index.html.
EM_JS(void, showScreen, (const std::uint8_t* rgba, bool graphics),
      { quelixPage.show(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4), graphics); });
EM_JS(void, keepSnapshot, (const std::uint8_t* png, std::size_t length),
      { quelixPage.keepSnapshot(HEAPU8.slice(png, png + length)); });
// Compresses in the zlib format with the browser's own compressor; the result is in
// memory from malloc, its length at `length`.
EM_ASYNC_JS(std::uint8_t*, browserDeflate,
            (const std::uint8_t* data, std::size_t size, std::size_t* length), {
                const stream = new Blob([HEAPU8.slice(data, data + size)])
                                   .stream()
                                   .pipeThrough(new CompressionStream('deflate'));
                const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
                const copy = _malloc(bytes.length);
                HEAPU8.set(bytes, copy);
                HEAPU32[length >> 2] = bytes.length;
                return copy;
            });

double now() {
    return wallClock().now();
}

class WebHost : public Host {
  public:
    explicit WebHost(bool muted) : audio_(muted) {}

    void sleepUntil(double deadline) override;
    void graphicsLeaving() override;
    void textChanged(const TextChange&) override { ++textVersion_; }
    void pollInput() override;
    bool awaitKey() override;
    void toneScheduled(const Tone& tone) override { audio_.toneScheduled(tone); }
    void tonesCut(double at) override { audio_.tonesCut(at); }
    void programEnding(int /*status*/) override { present(); }

    // Called by the page at each display refresh.
    void present();
    // False for a key that gives nothing, which the page then leaves to the browser.
    bool keyPressed(std::string_view key, bool ctrl, bool alt);
    const float* renderAudio() { return audio_.renderBlock(now()); }

  private:
    void yieldFor(double seconds);

    WebAudio audio_;
    ScreenImage image_;
    std::vector<std::uint8_t> rgba_ = std::vector<std::uint8_t>(pixelCount * 4);
    std::uint64_t textVersion_ = 0;
    std::optional<std::uint64_t> shownVersion_;
    double lastYield_ = 0;
    bool keyPushed_ = false;
};

WebHost* activeWebHost = nullptr;

// The page runs only while the program sleeps here.
void WebHost::yieldFor(double seconds) {
    emscripten_sleep(seconds > 0 ? static_cast<unsigned>(std::ceil(seconds * 1000)) : 0);
    lastYield_ = now();
}

void WebHost::sleepUntil(double deadline) {
    do {
        yieldFor(deadline - now());
    } while (now() < deadline);
}

void WebHost::pollInput() {
    if (now() - lastYield_ >= longestBusySeconds)
        yieldFor(0);
}

bool WebHost::awaitKey() {
    keyPushed_ = false;
    while (!keyPushed_ && !endRequested())
        yieldFor(keyWaitMilliseconds / 1000.0);
    return true;
}

// The picture is made as the screen is left, so the page can hand it out at any time.
void WebHost::graphicsLeaving() {
    const std::vector<std::uint8_t> rows = pngScanlines();
    std::size_t length = 0;
    std::uint8_t* compressed = browserDeflate(rows.data(), rows.size(), &length);
    const std::vector<std::uint8_t> png = indexedPng({compressed, length}, runDescription());
    std::free(compressed);
    keepSnapshot(png.data(), png.size());
}

void WebHost::present() {
    const std::uint64_t version = displayVersion() + textVersion_;
    if (shownVersion_ == version)
        return;
    shownVersion_ = version;
    const bool graphics = inGraphicsMode();
    if (graphics) {
        paintGraphics(image_);
    } else {
        paintText(image_);
    }
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const std::uint32_t argb = image_[i];
        rgba_[4 * i] = static_cast<std::uint8_t>(argb >> 16);
        rgba_[4 * i + 1] = static_cast<std::uint8_t>(argb >> 8);
        rgba_[4 * i + 2] = static_cast<std::uint8_t>(argb);
        rgba_[4 * i + 3] = 0xFF;
    }
    showScreen(rgba_.data(), graphics);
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

}  // namespace

Host& webHost(bool muted) {
    static WebHost host(muted);
    activeWebHost = &host;
    return host;
}

// What the page calls; each runs while the program sleeps.
extern "C" {

EMSCRIPTEN_KEEPALIVE void quelixPresent() {
    activeWebHost->present();
}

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

EMSCRIPTEN_KEEPALIVE const float* quelixRenderAudio() {
    return activeWebHost->renderAudio();
}
}
