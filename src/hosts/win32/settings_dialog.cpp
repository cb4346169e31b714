/*
 * Builds the settings dialog from common controls in code, without a dialog template, and runs it
 * until it is closed. runSettingsDialog creates the window and loops over messages until
 * WM_DESTROY sets done; a Dialog on its stack links it with dialogProcedure. build fills the
 * controls from the settings, and only OK copies them back through take, so Cancel leaves the
 * caller's settings as they were. Two show functions keep the slider texts and the colour field in
 * step with the controls.
 */
#include "hosts/win32/settings_dialog.h"

#include <windows.h>
// needs the types of windows.h
#include <commctrl.h>

#include <string>

namespace {

// The ids start well above IDOK and IDCANCEL, which share WM_COMMAND with them. oneColour and
// colourPerLine must stay neighbours, because CheckRadioButton clears the whole range between its
// two ends.
enum Control : int {
    linesEdit = 100,
    linesSpin,
    oneColour,
    colourPerLine,
    colourEdit,
    colourSpin,
    shifting,
    sound,
    delaySlider,
    delayValue,
    cycleSlider,
    cycleValue,
};

constexpr wchar_t dialogClass[] = L"QuelixSettings";
constexpr int width = 380;
constexpr int rowHeight = 30;

// Shared by the message loop and the window procedure. The settings pointer is the caller's
// object, so it has to outlive the window.
struct Dialog {
    HWND window = nullptr;
    SaverSettings* settings = nullptr;
    bool done = false;
    bool accepted = false;
};

HWND add(HWND parent, const wchar_t* type, const wchar_t* text, DWORD style, int x, int y, int w,
         int h, int id) {
    // For a child window the menu parameter carries the control's id.
    HWND control =
        CreateWindowExW(0, type, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    // Without this the controls would be drawn in the old system font.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 TRUE);
    return control;
}

void addNumber(HWND parent, const wchar_t* label, int y, int edit, int spin, int low, int high,
               int value) {
    add(parent, WC_STATICW, label, 0, 12, y + 4, 150, 20, 0);
    add(parent, WC_EDITW, std::to_wstring(value).c_str(), WS_BORDER | WS_TABSTOP | ES_NUMBER, 170,
        y, 70, 22, edit);
    // The empty rectangle is enough: UDS_ALIGNRIGHT places the arrows at the right edge of their
    // edit field once they are joined.
    HWND updown =
        add(parent, UPDOWN_CLASSW, L"",
            UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, 0, 0, spin);
    // The edit field must exist by now, and it is joined before the position is set so that
    // UDS_SETBUDDYINT writes the value into it.
    SendMessageW(updown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(parent, edit)), 0);
    SendMessageW(updown, UDM_SETRANGE32, static_cast<WPARAM>(low), high);
    SendMessageW(updown, UDM_SETPOS32, 0, value);
}

void addSlider(HWND parent, const wchar_t* label, int y, int slider, int shown, int high,
               int value) {
    add(parent, WC_STATICW, label, 0, 12, y + 4, 110, 20, 0);
    HWND bar = add(parent, TRACKBAR_CLASSW, L"", WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, 120, y, 170,
                   26, slider);
    SendMessageW(bar, TBM_SETRANGEMIN, FALSE, 0);
    SendMessageW(bar, TBM_SETRANGEMAX, FALSE, high);
    // A click beside the thumb moves a twentieth of the range: 1000 for the delay's 20000, 30 for
    // the cycle's 600.
    SendMessageW(bar, TBM_SETPAGESIZE, 0, high / 20);
    SendMessageW(bar, TBM_SETPOS, TRUE, value);
    add(parent, WC_STATICW, L"", 0, 296, y + 4, 80, 20, shown);
}

int sliderValue(HWND window, int slider) {
    return static_cast<int>(SendDlgItemMessageW(window, slider, TBM_GETPOS, 0, 0));
}

// Zero is shown as a word for both sliders. Otherwise a delay of 500 reads "500" and a cycle of 90
// reads "90 s".
void showSliderValues(HWND window) {
    const int delay = sliderValue(window, delaySlider);
    SetDlgItemTextW(window, delayValue, delay == 0 ? L"None" : (std::to_wstring(delay)).c_str());
    const int cycle = sliderValue(window, cycleSlider);
    SetDlgItemTextW(window, cycleValue,
                    cycle == 0 ? L"Never" : (std::to_wstring(cycle) + L" s").c_str());
}

// Greys out the colour field and its arrows together when each line has its own colour. The number
// stays in the field, and take still reads it.
void showColourChoice(HWND window) {
    const bool one = IsDlgButtonChecked(window, oneColour) == BST_CHECKED;
    EnableWindow(GetDlgItem(window, colourEdit), one);
    EnableWindow(GetDlgItem(window, colourSpin), one);
}

// Lays the rows out from the top, y being the top of the current one: 12, 42, 72, 102, 132, 162,
// and 202 for the buttons after a wider gap.
void build(HWND window, const SaverSettings& s) {
    int y = 12;
    addNumber(window, L"Lines (3 to 32)", y, linesEdit, linesSpin, 3, 32, s.lines);
    y += rowHeight;
    // WS_GROUP opens the radio group; the next control with it, the shifting checkbox, closes it.
    add(window, WC_BUTTONW, L"One colour", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, y, 150,
        22, oneColour);
    add(window, WC_BUTTONW, L"A colour per line", BS_AUTORADIOBUTTON, 170, y, 180, 22,
        colourPerLine);
    CheckRadioButton(window, oneColour, colourPerLine, s.colorPerLine ? colourPerLine : oneColour);
    y += rowHeight;
    addNumber(window, L"Colour (1 to 15)", y, colourEdit, colourSpin, 1, 15, s.color);
    y += rowHeight;
    add(window, WC_BUTTONW, L"Shifting colours", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 12, y,
        160, 22, shifting);
    CheckDlgButton(window, shifting, s.shift ? BST_CHECKED : BST_UNCHECKED);
    add(window, WC_BUTTONW, L"Sound", BS_AUTOCHECKBOX | WS_TABSTOP, 170, y, 160, 22, sound);
    CheckDlgButton(window, sound, s.sound ? BST_CHECKED : BST_UNCHECKED);
    y += rowHeight;
    addSlider(window, L"Delay", y, delaySlider, delayValue, 20000, s.delay);
    y += rowHeight;
    addSlider(window, L"New figure every", y, cycleSlider, cycleValue, 600, s.cycle);
    y += rowHeight + 10;
    add(window, WC_BUTTONW, L"OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, width - 190, y, 80, 26,
        IDOK);
    add(window, WC_BUTTONW, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, width - 100, y, 80, 26,
        IDCANCEL);
    // Setting positions and checks from code sends no scroll or click message, so the dependent
    // texts and states are brought up to date here.
    showSliderValues(window);
    showColourChoice(window);
}

// The up-down control takes the number from the edit field joined to it, so no text is parsed
// here.
int numberIn(HWND window, int spin) {
    return static_cast<int>(SendDlgItemMessageW(window, spin, UDM_GETPOS32, 0, 0));
}

void take(HWND window, SaverSettings& s) {
    s.lines = numberIn(window, linesSpin);
    s.colorPerLine = IsDlgButtonChecked(window, colourPerLine) == BST_CHECKED;
    s.color = numberIn(window, colourSpin);
    s.shift = IsDlgButtonChecked(window, shifting) == BST_CHECKED;
    s.sound = IsDlgButtonChecked(window, sound) == BST_CHECKED;
    s.delay = sliderValue(window, delaySlider);
    s.cycle = sliderValue(window, cycleSlider);
}

LRESULT CALLBACK dialogProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        // The pointer given to CreateWindowExW is stored with the window at WM_NCCREATE, ahead of
        // WM_CREATE, which already needs it. Messages that come earlier find a null pointer and
        // must reach only the default handling.
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    }
    auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_CREATE:
            dialog->window = window;
            build(window, *dialog->settings);
            return 0;
        // Horizontal trackbars report to their parent with this message; both texts are refreshed,
        // whichever slider moved.
        case WM_HSCROLL:
            showSliderValues(window);
            return 0;
        case WM_COMMAND:
            switch (LOWORD(w)) {
                // IsDialogMessageW also sends IDOK for Enter and IDCANCEL for Esc, so the keys
                // take the same path as the buttons.
                case IDOK:
                    take(window, *dialog->settings);
                    dialog->accepted = true;
                    DestroyWindow(window);
                    return 0;
                case IDCANCEL:
                    DestroyWindow(window);
                    return 0;
                case oneColour:
                case colourPerLine:
                    showColourChoice(window);
                    return 0;
                default:
                    break;
            }
            break;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            // Ends the loop by a flag instead of a quit message, which would stay in the thread's
            // queue for a later loop to find.
            dialog->done = true;
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, w, l);
}

}  // namespace

bool runSettingsDialog(std::uintptr_t owner, SaverSettings& settings) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = dialogProcedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = dialogClass;
    RegisterClassExW(&wc);

    // No owner (0) and a handle whose window has gone both give a dialog without a parent.
    HWND parent = IsWindow(reinterpret_cast<HWND>(owner)) ? reinterpret_cast<HWND>(owner) : nullptr;
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_POPUP;
    // The client area is 380 by 270, which leaves 42 pixels under the buttons ending at 228; the
    // frame is added around it.
    RECT outer{0, 0, width, 7 * rowHeight + 60};
    AdjustWindowRectEx(&outer, style, FALSE, WS_EX_DLGMODALFRAME);
    Dialog dialog;
    dialog.settings = &settings;
    HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, dialogClass, L"Quelix settings", style,
                                  CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                                  outer.bottom - outer.top, parent, nullptr, instance, &dialog);
    if (window == nullptr)
        return false;
    // Disabling the owner is what makes the dialog modal.
    if (parent != nullptr)
        EnableWindow(parent, FALSE);
    ShowWindow(window, SW_SHOW);
    MSG message;
    // done is tested first, as waiting for another message after the window has gone could block.
    while (!dialog.done && GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Handles Tab, the arrow keys, Enter and Esc; what it has handled must not be dispatched
        // again.
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (parent != nullptr) {
        EnableWindow(parent, TRUE);
        SetForegroundWindow(parent);
    }
    return dialog.accepted;
}
