#include "hosts/win32/window_host.h"

// GDI's Rectangle() would hide the screen's Rectangle type; it is not called here.
#define Rectangle gdiRectangle
#include <windows.h>
#undef Rectangle

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "devices/clock.h"
#include "devices/display.h"
#include "devices/keyboard.h"
#include "devices/pace.h"
#include "devices/program_end.h"
#include "hosts/win32/window_keys.h"
#include "os/process/sleep.h"
#include "os/win32/console_win32.h"
#include "os/win32/timer_wait.h"
#include "parts/picture/screen_image.h"
#include "parts/picture/window_layout.h"

namespace {

// Messages are looked at no more often than this while the program polls the keyboard.
constexpr double pumpSeconds = 0.005;
// A wait wakes at least this often to look at the messages and the preview's window.
constexpr double longestWaitSeconds = 0.1;
// A saver ends when the mouse moves more than this many pixels from where it was.
constexpr int mouseSlack = 4;
constexpr wchar_t windowClass[] = L"QuelixScreen";

double now() {
    return wallClock().now();
}

// The screen as an 8-bit, top-down picture: the attributes are the colour table's indexes.
struct ScreenBitmap {
    BITMAPINFOHEADER header;
    std::array<RGBQUAD, 256> colors;
};

class Win32WindowHost : public HostServices {
  public:
    Win32WindowHost(HostServices services, Win32WindowSettings settings)
        : HostServices(std::move(services)), settings_(settings) {}

    void sleepUntil(double deadline) override;
    void graphicsEntered() override;
    void textChanged(const TextChange& change) override;
    void pollInput() override;
    bool awaitKey() override;
    void programEnding(int status) override;

  private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    bool handleSaverInput(UINT message, LPARAM l);
    void open();
    void place();
    int windowFactor(int width, int height) const;
    void toggleFullscreen();
    void serve(double deadline, bool untilKey);
    void pump();
    void pushWindowKey(const std::string& key);
    std::uint64_t screenVersion() const;
    void present(HDC dc, bool whole);
    void paintRows(HDC dc, const std::uint8_t* picture, int top, int bottom);

    Win32WindowSettings settings_;
    HWND window_ = nullptr;
    bool lost_ = false;  // the preview's window went, taking ours with it
    RECT restore_{};     // the program window's place before it filled the monitor
    RECT area_{};        // where the screen is shown, in the window's client pixels
    int factor_ = 0;     // its whole scale factor, 0 when it is scaled down
    RECT client_{};
    ScreenBitmap bitmap_{};
    AttributePicture textPicture_{};
    bool paintedText_ = false;
    PaletteTable shownPalette_{};
    double refreshSeconds_ = 1.0 / 60;
    double nextPresent_ = 0;
    double nextPump_ = 0;
    std::uint64_t textVersion_ = 0;
    std::uint64_t paintedTextVersion_ = 0;
    std::uint64_t windowVersion_ = 0;
    std::uint64_t paintedWindowVersion_ = 0;
    std::uint64_t shownVersion_ = 0;
    bool keyPushed_ = false;
    std::optional<POINT> firstMouse_;
    wchar_t highSurrogate_ = 0;
};

void Win32WindowHost::open() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = windowProcedure;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hCursor = settings_.kind == WindowKind::program ? LoadCursorW(nullptr, IDC_ARROW) : nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = windowClass;
    RegisterClassExW(&wc);

    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD extended = 0;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = screenWidth, height = screenHeight;
    HWND parent = nullptr;
    switch (settings_.kind) {
        case WindowKind::program: {
            RECT work{};
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            const int factor = windowFactor(work.right - work.left, work.bottom - work.top);
            RECT outer{0, 0, screenWidth * factor, screenHeight * factor};
            AdjustWindowRectEx(&outer, style, FALSE, 0);
            width = outer.right - outer.left;
            height = outer.bottom - outer.top;
            x = work.left + std::max(0L, (work.right - work.left - width) / 2);
            y = work.top + std::max(0L, (work.bottom - work.top - height) / 2);
            break;
        }
        case WindowKind::saver:
            style = WS_POPUP;
            extended = WS_EX_TOPMOST;
            x = GetSystemMetrics(SM_XVIRTUALSCREEN);
            y = GetSystemMetrics(SM_YVIRTUALSCREEN);
            width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
            height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
            break;
        case WindowKind::preview: {
            parent = reinterpret_cast<HWND>(settings_.parent);
            RECT inside{};
            if (!IsWindow(parent) || !GetClientRect(parent, &inside))
                fatalError("cannot draw into the preview window: it is gone");
            style = WS_CHILD;
            x = y = 0;
            width = inside.right;
            height = inside.bottom;
            break;
        }
    }
    window_ = CreateWindowExW(extended, windowClass, L"Quelix", style, x, y, width, height, parent,
                              nullptr, instance, this);
    if (window_ == nullptr)
        fatalError("cannot open a window; use --headless to run without one");
    if (settings_.fullscreen && settings_.kind == WindowKind::program)
        toggleFullscreen();
    ShowWindow(window_, settings_.kind == WindowKind::program ? SW_SHOWNORMAL : SW_SHOW);
    if (settings_.kind == WindowKind::saver) {
        SetForegroundWindow(window_);
        ShowCursor(FALSE);
        POINT mouse{};
        if (GetCursorPos(&mouse) != 0 && ScreenToClient(window_, &mouse) != 0)
            firstMouse_ = mouse;  // where a move is measured from
    }
    HDC dc = GetDC(window_);
    const int refresh = GetDeviceCaps(dc, VREFRESH);
    ReleaseDC(window_, dc);
    if (refresh > 1)
        refreshSeconds_ = 1.0 / refresh;
    setShortestPaceSleep(refreshSeconds_);
    bitmap_.header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap_.header.biWidth = screenWidth;
    bitmap_.header.biPlanes = 1;
    bitmap_.header.biBitCount = 8;
    bitmap_.header.biCompression = BI_RGB;
    bitmap_.header.biClrUsed = attributeCount;
    place();
}

// A scale larger than the desktop would make a window no one can see whole: the largest
// factor that fits is used instead.
int Win32WindowHost::windowFactor(int width, int height) const {
    const int fits = wholeFactor(width, height);
    if (!settings_.scale || *settings_.scale <= fits)
        return settings_.scale.value_or(fits);
    std::fprintf(stderr, "quelix: --scale %d does not fit the desktop (%d x %d); using %d\n",
                 *settings_.scale, width, height, fits);
    return fits;
}

// Where the screen goes in the window: the largest whole factor that fits, centred (the
// saver's on the primary monitor, the others black); scaled down in a small window.
void Win32WindowHost::place() {
    GetClientRect(window_, &client_);
    RECT shown = client_;
    if (settings_.kind == WindowKind::saver) {
        const POINT origin{GetSystemMetrics(SM_XVIRTUALSCREEN),
                           GetSystemMetrics(SM_YVIRTUALSCREEN)};
        shown = {-origin.x, -origin.y, -origin.x + GetSystemMetrics(SM_CXSCREEN),
                 -origin.y + GetSystemMetrics(SM_CYSCREEN)};
    }
    const auto area = screenArea(shown.right - shown.left, shown.bottom - shown.top);
    area_ = {shown.left + area.x, shown.top + area.y, shown.left + area.x + area.width,
             shown.top + area.y + area.height};
    factor_ =
        area.width % screenWidth == 0 && area.width >= screenWidth ? area.width / screenWidth : 0;
    ++windowVersion_;
}

void Win32WindowHost::toggleFullscreen() {
    settings_.fullscreen = !settings_.fullscreen;
    if (settings_.fullscreen) {
        GetWindowRect(window_, &restore_);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& r = monitor.rcMonitor;
        SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(window_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED);
    } else {
        const RECT& r = restore_;
        SetWindowLongPtrW(window_, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        SetWindowPos(window_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOZORDER);
    }
    ShowCursor(settings_.fullscreen ? FALSE : TRUE);
}

void Win32WindowHost::sleepUntil(double deadline) {
    if (window_ == nullptr) {
        sleepOnWallClock(deadline);
    } else {
        serve(deadline, false);
    }
}

void Win32WindowHost::graphicsEntered() {
    if (window_ == nullptr)
        open();
    HostServices::graphicsEntered();
}

// Once the window is open it shows the text screen itself.
void Win32WindowHost::textChanged(const TextChange& change) {
    if (window_ == nullptr)
        HostServices::textChanged(change);
    ++textVersion_;
}

// Called at every keyboard poll: mostly a clock read.
void Win32WindowHost::pollInput() {
    HostServices::pollInput();
    if (window_ == nullptr)
        return;
    const double time = now();
    if (time >= nextPump_)
        serve(time, false);
}

// A saver reads no keys of the program's: any input ends it.
bool Win32WindowHost::awaitKey() {
    if (window_ == nullptr)
        return HostServices::awaitKey();
    if (settings_.kind != WindowKind::program)
        return false;
    serve(std::numeric_limits<double>::infinity(), true);
    return true;
}

void Win32WindowHost::programEnding(int status) {
    HostServices::programEnding(status);
    if (window_ != nullptr && !lost_)
        DestroyWindow(window_);
    // Started without a console, an error report would be seen by no one.
    if (status != 0 && window_ == nullptr && !consoleWritten().empty() &&
        GetConsoleWindow() == nullptr &&
        GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN) {
        std::wstring text;
        for (char c : consoleWritten())
            text += static_cast<wchar_t>(static_cast<unsigned char>(c));
        MessageBoxW(nullptr, text.c_str(), L"Quelix", MB_OK | MB_ICONERROR);
    }
}

void Win32WindowHost::serve(double deadline, bool untilKey) {
    keyPushed_ = false;
    for (;;) {
        double time = now();
        if (time >= nextPump_) {
            nextPump_ = time + pumpSeconds;
            pump();
        }
        if (untilKey && (keyPushed_ || endRequested()))
            return;
        if (!lost_ && screenVersion() != shownVersion_ && time >= nextPresent_) {
            HDC dc = GetDC(window_);
            present(dc, false);
            ReleaseDC(window_, dc);
            nextPresent_ = time + refreshSeconds_;
            time = now();
        }
        if (time >= deadline)
            return;
        const double wake = screenVersion() != shownVersion_ && !lost_
                                ? std::min(deadline, nextPresent_)
                                : deadline;
        if (waitForMessages(std::min(wake, time + longestWaitSeconds)))
            nextPump_ = 0;  // a message came: answer it at once
    }
}

void Win32WindowHost::pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (settings_.kind == WindowKind::preview && !lost_ &&
        !IsWindow(reinterpret_cast<HWND>(settings_.parent))) {
        lost_ = true;
        requestEnd(0);
    }
}

LRESULT CALLBACK Win32WindowHost::windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* host = reinterpret_cast<Win32WindowHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (host == nullptr || host->window_ != window)
        return DefWindowProcW(window, message, w, l);
    return host->handle(message, w, l);
}

LRESULT Win32WindowHost::handle(UINT message, WPARAM w, LPARAM l) {
    if (settings_.kind == WindowKind::saver && handleSaverInput(message, l))
        return 0;
    switch (message) {
        case WM_CLOSE:
            requestEnd(0);  // at the next frame boundary, so the snapshot shows a whole frame
            return 0;
        case WM_DESTROY:
            if (settings_.kind == WindowKind::preview) {
                lost_ = true;
                requestEnd(0);
            }
            return 0;
        case WM_SIZE:
            place();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint fills the borders itself
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window_, &paint);
            present(dc, true);
            EndPaint(window_, &paint);
            return 0;
        }
        case WM_SETCURSOR:
            if (settings_.kind != WindowKind::program || settings_.fullscreen) {
                SetCursor(nullptr);
                return TRUE;
            }
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (settings_.kind != WindowKind::program)
                return 0;
            if (w == VK_RETURN && (GetKeyState(VK_MENU) & 0x8000) != 0) {
                toggleFullscreen();
                return 0;
            }
            if (w == VK_F4 && message == WM_SYSKEYDOWN)
                break;  // Alt+F4 closes the window
            pushWindowKey(
                pressedKey(static_cast<unsigned>(w), (GetKeyState(VK_LMENU) & 0x8000) != 0));
            return 0;  // no menu for F10 or Alt
        case WM_SYSCHAR:
            return 0;  // Alt+letter was its scan code; no beep
        case WM_CHAR: {
            if (settings_.kind != WindowKind::program)
                return 0;
            const auto unit = static_cast<wchar_t>(w);
            if (unit >= 0xD800 && unit < 0xDC00) {
                highSurrogate_ = unit;
                return 0;
            }
            const wchar_t pair[] = {highSurrogate_, unit};
            const bool joined = highSurrogate_ != 0 && unit >= 0xDC00 && unit < 0xE000;
            highSurrogate_ = 0;
            pushWindowKey(
                typedKey(joined ? std::wstring_view(pair, 2) : std::wstring_view(&unit, 1)));
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(window_, message, w, l);
}

// A key, a click or a mouse moved a few pixels ends the saver; so does losing the screen.
bool Win32WindowHost::handleSaverInput(UINT message, LPARAM l) {
    switch (message) {
        case WM_MOUSEMOVE: {
            const POINT at{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
            if (!firstMouse_) {
                firstMouse_ = at;
            } else if (std::abs(at.x - firstMouse_->x) > mouseSlack ||
                       std::abs(at.y - firstMouse_->y) > mouseSlack) {
                requestEnd(0);
            }
            return true;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            requestEnd(0);
            return true;
        default:
            return false;
    }
}

void Win32WindowHost::pushWindowKey(const std::string& key) {
    if (key.empty())
        return;
    pushKey(key);
    keyPushed_ = true;
}

std::uint64_t Win32WindowHost::screenVersion() const {
    return displayVersion() + textVersion_ + windowVersion_;
}

// Paints what changed since the last paint, or everything when whole is set, after any
// change to the window, a switch of screens or a palette change.
void Win32WindowHost::present(HDC dc, bool whole) {
    shownVersion_ = screenVersion();
    const bool text = !inGraphicsMode();
    ChangedRows rows = ChangedRows::all();
    if (!text) {
        rows = takePresenterRows();
    } else if (textVersion_ != paintedTextVersion_) {
        paintText(textPicture_);
        paintedTextVersion_ = textVersion_;
    } else {
        rows = ChangedRows::none();
    }
    const PaletteTable& colors = text ? standardPalette() : palette();
    whole = whole || text != paintedText_ || windowVersion_ != paintedWindowVersion_ ||
            colors != shownPalette_ || factor_ == 0;
    paintedText_ = text;
    paintedWindowVersion_ = windowVersion_;
    if (whole) {
        rows = ChangedRows::all();
        shownPalette_ = colors;
        for (int a = 0; a < attributeCount; ++a) {
            const Rgb8 c = rgb8(colors[static_cast<std::size_t>(a)]);
            bitmap_.colors[static_cast<std::size_t>(a)] = {c.blue, c.green, c.red, 0};
        }
        // The borders around the screen, black.
        const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        const RECT bands[] = {{client_.left, client_.top, client_.right, area_.top},
                              {client_.left, area_.bottom, client_.right, client_.bottom},
                              {client_.left, area_.top, area_.left, area_.bottom},
                              {area_.right, area_.top, client_.right, area_.bottom}};
        for (const RECT& band : bands) {
            if (band.right > band.left && band.bottom > band.top)
                FillRect(dc, &band, black);
        }
    }
    if (rows.empty())
        return;
    paintRows(dc, text ? textPicture_.data() : framebuffer(), rows.top, rows.bottom);
}

void Win32WindowHost::paintRows(HDC dc, const std::uint8_t* picture, int top, int bottom) {
    const int count = bottom - top + 1;
    bitmap_.header.biHeight = -count;  // top-down
    const std::uint8_t* first = picture + static_cast<std::ptrdiff_t>(top) * screenWidth;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&bitmap_);
    if (factor_ == 1) {
        SetDIBitsToDevice(dc, area_.left, area_.top + top, screenWidth, static_cast<DWORD>(count),
                          0, 0, 0, static_cast<UINT>(count), first, info, DIB_RGB_COLORS);
        return;
    }
    // Scaled down, each window pixel averages the screen pixels it covers.
    SetStretchBltMode(dc, factor_ == 0 ? HALFTONE : COLORONCOLOR);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    const int f = factor_;
    if (f == 0) {
        StretchDIBits(dc, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top,
                      0, 0, screenWidth, count, first, info, DIB_RGB_COLORS, SRCCOPY);
    } else {
        StretchDIBits(dc, area_.left, area_.top + top * f, screenWidth * f, count * f, 0, 0,
                      screenWidth, count, first, info, DIB_RGB_COLORS, SRCCOPY);
    }
}

}  // namespace

std::unique_ptr<Host> makeWin32WindowHost(HostServices services, Win32WindowSettings settings) {
    return std::make_unique<Win32WindowHost>(std::move(services), settings);
}
