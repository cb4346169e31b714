/*
 * Reads or writes one number a call under a fixed key, with no key handle to keep or close.
 */
#include "os/win32/registry.h"

#include <windows.h>

#include "os/win32/wide_text.h"

namespace {

constexpr wchar_t key[] = L"Software\\Quelix";

}  // namespace

std::optional<int> readUserNumber(const std::string& name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    // The type flag makes a value of another type fail, so it reads as none, like a missing one.
    if (RegGetValueW(HKEY_CURRENT_USER, key, wideText(name).c_str(), RRF_RT_REG_DWORD, nullptr,
                     &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // Negative numbers survive the trip: -1 is stored as 0xFFFFFFFF and comes back as -1.
    return static_cast<int>(value);
}

bool storeUserNumber(const std::string& name, int value, std::string& reason) {
    const auto stored = static_cast<DWORD>(value);
    const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, key, wideText(name).c_str(),
                                           REG_DWORD, &stored, sizeof stored);
    if (status != ERROR_SUCCESS)
        reason = systemMessage(static_cast<unsigned long>(status));
    return status == ERROR_SUCCESS;
}
