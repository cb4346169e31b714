#pragma once

#include <optional>
#include <string>

// Whole numbers kept under HKEY_CURRENT_USER\Software\Quelix, as REG_DWORD values.
std::optional<int> readUserNumber(const std::string& name);
// False, with the system's reason, when it could not be stored.
bool storeUserNumber(const std::string& name, int value, std::string& reason);
