#include "hosts/win32/window_host.h"

// GDI's Rectangle() would hide the screen's Rectangle type; it is not called here.
#define Rectangle gdiRectangle
#include <windows.h>
#undef Rectangle

#include <algorithm>

#include "devices/clock.h"
#include "devices/display.h"
#include "devices/program_end.h"
#include "hosts/win32/gdi_painter.h"
#include "hosts/win32/window_keys.h"
#include "hosts/window_services.h"
#include "os/win32/console_win32.h"
#include "os/win32/timer_wait.h"
#include "parts/picture/window_loop.h"
#include "parts/saver/saver_input.h"

namespace {

// A wait wakes at least this often to look at the messages and the preview's window.
constexpr double longestWaitSeconds = 0.1;
constexpr wchar_t windowClass[] = L"QuelixScreen";

void registerWindowClass(HINSTANCE instance, WNDPROC procedure, bool arrowCursor) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hCursor = arrowCursor ? LoadCursorW(nullptr, IDC_ARROW) : nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = windowClass;
    RegisterClassExW(&wc);
}

// Where a window goes and how it is made.
struct Placement {
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD extended = 0;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int width = screenWidth;
    int height = screenHeight;
    HWND parent = nullptr;
};

// The program's own window: the screen at the factor chosen, centred in the work area.
Placement programPlacement(const RECT& work, int factor) {
    Placement at;
    RECT outer{0, 0, screenWidth * factor, screenHeight * factor};
    AdjustWindowRectEx(&outer, at.style, FALSE, 0);
    at.width = outer.right - outer.left;
    at.height = outer.bottom - outer.top;
    at.x = work.left + std::max(0L, (work.right - work.left - at.width) / 2);
    at.y = work.top + std::max(0L, (work.bottom - work.top - at.height) / 2);
    return at;
}

// The saver's: on top, over every monitor.
Placement saverPlacement() {
    return {WS_POPUP,
            WS_EX_TOPMOST,
            GetSystemMetrics(SM_XVIRTUALSCREEN),
            GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN),
            GetSystemMetrics(SM_CYVIRTUALSCREEN),
            nullptr};
}

// The preview's: the whole of the other program's window, inside it.
Placement previewPlacement(HWND parent) {
    RECT inside{};
    if (!IsWindow(parent) || !GetClientRect(parent, &inside))
        fatalError("cannot draw into the preview window: it is gone");
    return {WS_CHILD, 0, 0, 0, static_cast<int>(inside.right), static_cast<int>(inside.bottom),
            parent};
}

// The display's refresh, where the window's device tells it.
double refreshSeconds(HWND window) {
    HDC dc = GetDC(window);
    const int refresh = GetDeviceCaps(dc, VREFRESH);
    ReleaseDC(window, dc);
    return refresh > 1 ? 1.0 / refresh : commonRefreshSeconds;
}

class Win32WindowHost : public WindowServices {
  public:
    Win32WindowHost(HostServices services, Win32WindowSettings settings)
        : WindowServices(std::move(services)), settings_(settings) {}

    void programEnding(int status) override;

  private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    bool handleSaverInput(UINT message, LPARAM l);
    bool handleKey(UINT message, WPARAM w);
    void handleCharacter(WPARAM w);
    void open() override;
    // A saver reads no keys of the program's: any input ends it.
    bool readsKeys() const override { return settings_.kind == WindowKind::program; }
    Placement placement();
    void takeSaverInput();
    void place();
    void toggleFullscreen();
    void previewLost();
    void paintWhole();
    // The window loop's calls.
    void pump() override;
    bool changed() const override;
    void present() override;
    bool wait(double seconds) override;

    Win32WindowSettings settings_;
    HWND window_ = nullptr;
    bool lost_ = false;  // the preview's window went, taking ours with it
    RECT restore_{};     // the program window's place before it filled the monitor
    GdiPainter painter_;
    SaverInput saverInput_;
    // The first half of a character that arrives as two WM_CHAR messages, 0 when none is waiting.
    wchar_t highSurrogate_ = 0;
};

void Win32WindowHost::open() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    registerWindowClass(instance, windowProcedure, settings_.kind == WindowKind::program);
    const Placement at = placement();
    window_ = CreateWindowExW(at.extended, windowClass, L"Quelix", at.style, at.x, at.y, at.width,
                              at.height, at.parent, nullptr, instance, this);
    if (window_ == nullptr)
        fatalError("cannot open a window; use --headless to run without one");
    if (settings_.fullscreen && settings_.kind == WindowKind::program)
        toggleFullscreen();
    ShowWindow(window_, settings_.kind == WindowKind::program ? SW_SHOWNORMAL : SW_SHOW);
    if (settings_.kind == WindowKind::saver)
        takeSaverInput();
    loop().showsAtRefresh(refreshSeconds(window_));
    place();
}

Placement Win32WindowHost::placement() {
    switch (settings_.kind) {
        case WindowKind::saver:
            return saverPlacement();
        case WindowKind::preview:
            return previewPlacement(reinterpret_cast<HWND>(settings_.parent));
        case WindowKind::program:
            break;
    }
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return programPlacement(
        work, chosenFactor(settings_.scale, work.right - work.left, work.bottom - work.top));
}

// The saver takes the input, without a cursor; a move is measured from where the mouse is.
void Win32WindowHost::takeSaverInput() {
    SetForegroundWindow(window_);
    ShowCursor(FALSE);
    POINT mouse{};
    if (GetCursorPos(&mouse) != 0 && ScreenToClient(window_, &mouse) != 0)
        saverInput_.mouseStartsAt(mouse.x, mouse.y);
}

// Where the screen goes in the window: centred, the saver's on the primary monitor, the
// others black.
void Win32WindowHost::place() {
    RECT client{};
    GetClientRect(window_, &client);
    RECT showing = client;
    if (settings_.kind == WindowKind::saver) {
        const POINT origin{GetSystemMetrics(SM_XVIRTUALSCREEN),
                           GetSystemMetrics(SM_YVIRTUALSCREEN)};
        showing = {-origin.x, -origin.y, -origin.x + GetSystemMetrics(SM_CXSCREEN),
                   -origin.y + GetSystemMetrics(SM_CYSCREEN)};
    }
    painter_.place(client, showing);
    shown().windowChanged();
}

void Win32WindowHost::toggleFullscreen() {
    settings_.fullscreen = !settings_.fullscreen;
    if (settings_.fullscreen) {
        // Read while the window still has its frame, since leaving fullscreen sets this rectangle
        // again.
        GetWindowRect(window_, &restore_);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& r = monitor.rcMonitor;
        SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        // SWP_FRAMECHANGED makes the new style take effect. The new size brings WM_SIZE, and with
        // it place.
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

void Win32WindowHost::pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (settings_.kind == WindowKind::preview && !lost_ &&
        !IsWindow(reinterpret_cast<HWND>(settings_.parent)))
        previewLost();
}

// A lost preview shows nothing more.
bool Win32WindowHost::changed() const {
    return !lost_ && shown().changed();
}

void Win32WindowHost::present() {
    HDC dc = GetDC(window_);
    painter_.paint(dc, shown().next(), false);
    ReleaseDC(window_, dc);
}

bool Win32WindowHost::wait(double seconds) {
    return waitForMessages(wallClock().now() + std::min(seconds, longestWaitSeconds));
}

void Win32WindowHost::previewLost() {
    lost_ = true;
    requestEnd(0);
}

LRESULT CALLBACK Win32WindowHost::windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* host = reinterpret_cast<Win32WindowHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // handle works on window_, so messages are held back from it until open has stored the handle.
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
            if (settings_.kind == WindowKind::preview)
                previewLost();
            return 0;
        case WM_SIZE:
            place();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint fills the borders itself
        case WM_PAINT:
            paintWhole();
            return 0;
        case WM_SETCURSOR:
            if (settings_.kind == WindowKind::program && !settings_.fullscreen)
                break;
            SetCursor(nullptr);
            return TRUE;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (!handleKey(message, w))
                break;
            return 0;  // no menu for F10 or Alt
        case WM_SYSCHAR:
            return 0;  // Alt+letter was its scan code; no beep
        case WM_CHAR:
            handleCharacter(w);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, w, l);
}

void Win32WindowHost::paintWhole() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window_, &paint);
    painter_.paint(dc, shown().next(), true);
    EndPaint(window_, &paint);
}

// A key pressed in the program's window; false for one that Windows is to handle.
bool Win32WindowHost::handleKey(UINT message, WPARAM w) {
    if (settings_.kind != WindowKind::program)
        return true;
    if (w == VK_RETURN && (GetKeyState(VK_MENU) & 0x8000) != 0) {
        toggleFullscreen();
        return true;
    }
    if (w == VK_F4 && message == WM_SYSKEYDOWN)
        return false;  // Alt+F4 closes the window
    loop().pushKey(pressedKey(static_cast<unsigned>(w), (GetKeyState(VK_LMENU) & 0x8000) != 0));
    return true;
}

// Text typed in the program's window, a UTF-16 unit at a time: a surrogate pair is one
// character.
void Win32WindowHost::handleCharacter(WPARAM w) {
    if (settings_.kind != WindowKind::program)
        return;
    const auto unit = static_cast<wchar_t>(w);
    if (unit >= 0xD800 && unit < 0xDC00) {
        highSurrogate_ = unit;
        return;
    }
    const wchar_t pair[] = {highSurrogate_, unit};
    const bool joined = highSurrogate_ != 0 && unit >= 0xDC00 && unit < 0xE000;
    highSurrogate_ = 0;
    loop().pushKey(typedKey(joined ? std::wstring_view(pair, 2) : std::wstring_view(&unit, 1)));
}

// A key, a click or a mouse moved a few pixels ends the saver; so does losing the screen.
bool Win32WindowHost::handleSaverInput(UINT message, LPARAM l) {
    switch (message) {
        case WM_MOUSEMOVE:
            if (saverInput_.mouseEnds(static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))))
                requestEnd(0);
            return true;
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

}  // namespace

std::unique_ptr<Host> makeWin32WindowHost(HostServices services, Win32WindowSettings settings) {
    return std::make_unique<Win32WindowHost>(std::move(services), settings);
}
