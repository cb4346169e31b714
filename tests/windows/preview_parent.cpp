// A window for the screen saver's preview, as the Screen Saver settings give one: prints
// its handle, then, once a child window has come into it and shown itself (or five seconds
// after it came, if it never does), the child's class, size and visibility; runs until it
// is closed. Usage: preview_parent.exe
#include <windows.h>

#include <cstdio>

namespace {

constexpr UINT_PTR lookTimer = 1;
constexpr int looksBeforeHidden = 50;  // at 100 ms a look

int looksAtTheChild = 0;

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_TIMER:
            if (HWND child = FindWindowExW(window, nullptr, nullptr, nullptr)) {
                // The child is made first and shown after: a look between the two is early.
                const bool visible = IsWindowVisible(child) != FALSE;
                if (!visible && ++looksAtTheChild < looksBeforeHidden)
                    return 0;
                wchar_t name[64] = L"";
                GetClassNameW(child, name, 64);
                RECT r{};
                GetClientRect(child, &r);
                std::printf("child %ls %ldx%ld %s\n", name, r.right, r.bottom,
                            visible ? "visible" : "hidden");
                std::fflush(stdout);
                KillTimer(window, lookTimer);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, w, l);
    }
}

}  // namespace

int main() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"PreviewParent";
    RegisterClassW(&wc);
    RECT outer{0, 0, 152, 112};  // the size of the settings' little monitor
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowW(L"PreviewParent", L"Preview parent",
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 100, 100,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                nullptr, wc.hInstance, nullptr);
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    std::fflush(stdout);
    SetTimer(window, lookTimer, 100, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
