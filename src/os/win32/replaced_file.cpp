/*
 * Checks output paths at the start and later writes each file through a temporary beside its
 * target, so the target changes in one last step. A ReplacementFile goes through open, append and
 * commit in that order, sharing the handle and the temporary's name; a failed append or commit
 * goes through failed, which removes the temporary. replaceFile runs the three and skips the rest
 * after an error. Those steps return an empty string for success, the checks nullopt.
 */
#include "os/win32/replaced_file.h"

#include <windows.h>

#include "os/win32/wide_text.h"
#include "parts/text/printable.h"

namespace {

// The separator stays on: C:\a.png gives C:\, the root, where C: alone would mean the drive's
// current folder.
std::wstring folderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return L".";
    return path.substr(0, slash + 1);
}

// Must come straight after the call that failed, before another system call can overwrite the
// thread's error code.
std::string lastError() {
    return systemMessage(GetLastError());
}

// The path in full, from the current folder; as given when it cannot be made so.
std::wstring fullPath(const std::wstring& path) {
    // Without a buffer the call returns the size with the ending null; the second returns the
    // length without it, so the resize trims that character.
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return path;
    std::wstring full(length, L'\0');
    full.resize(GetFullPathNameW(path.c_str(), length, full.data(), nullptr));
    return full;
}

bool deleteOnClose(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// Windows's file names are the same in any case.
bool samePath(const std::string& a, const std::string& b) {
    const std::wstring first = fullPath(wideText(a));
    const std::wstring second = fullPath(wideText(b));
    // Compares without regard to case or locale: out.png and .\OUT.PNG match once both are made
    // full.
    return CompareStringOrdinal(first.c_str(), static_cast<int>(first.size()), second.c_str(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<std::string> replacementRefusal(const std::string& what, const std::string& path) {
    const std::wstring wide = wideText(path);
    const auto refused = [&](const std::string& reason, const std::string& advice) {
        return "cannot write " + what + " " + printable(path) + " (" + reason + "); " + advice;
    };
    // Something already at the path settles the answer by itself; the folder is looked at only
    // when nothing is found there.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return refused("it is a folder", "name a file in it");
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
            return refused("the file is read-only", "name another file or make it writable");
        return std::nullopt;
    }
    const DWORD folder = GetFileAttributesW(folderOf(wide).c_str());
    if (folder == INVALID_FILE_ATTRIBUTES)
        return refused("its folder does not exist", "create the folder or name another path");
    if ((folder & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return refused("its folder is a file", "check the path");
    return std::nullopt;
}

std::optional<std::string> outputsRefusal(
    const std::vector<std::pair<std::string, std::string>>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto& [what, path] = outputs[i];
        if (auto refusal = replacementRefusal(what, path))
            return refusal;
        // Looking back at earlier outputs only meets each pair once: 1-0, then 2-0 and 2-1.
        for (std::size_t j = 0; j < i; ++j) {
            if (samePath(path, outputs[j].second)) {
                return "cannot write " + what + " " + printable(path) +
                       " (it is the same file as " + outputs[j].first + " " +
                       printable(outputs[j].second) + "); name two different files";
            }
        }
    }
    return std::nullopt;
}

std::string replacementFailure(const std::string& what, const std::string& path,
                               const std::string& reason) {
    return "cannot write " + what + " " + printable(path) + " (" + reason +
           "); check that its folder exists, is writable and has free space";
}

ReplacementFile::~ReplacementFile() {
    remove();
}

std::string ReplacementFile::open(const std::string& path) {
    target_ = wideText(path);
    // Beside the target, so the swap stays on one volume; the process ID keeps two running
    // programs apart, as in out.png.~42.tmp.
    const std::wstring temporary =
        target_ + L".~" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    // DELETE access is what lets deleteOnClose mark the file, and the zero share mode keeps others
    // from opening it half written.
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lastError();
    file_ = file;
    temporary_ = temporary;
    // Should the process be killed, the system removes the file as it closes the handle.
    deleteOnClose(file, true);
    return {};
}

// A write may take only part of the bytes (the disk nearly full); the next one says why
// it takes no more.
std::string ReplacementFile::append(const std::vector<std::uint8_t>& bytes) {
    // No bytes means no write and success. A write that takes nothing counts as a failure, or the
    // loop would never end.
    for (std::size_t done = 0; done < bytes.size();) {
        DWORD written = 0;
        if (WriteFile(file_, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                      nullptr) == 0 ||
            written == 0) {
            return failed();
        }
        done += written;
    }
    return {};
}

std::string ReplacementFile::commit() {
    // The data is flushed before it takes the target's name, and the deletion mark must be cleared
    // before the handle closes, or closing would remove the finished file.
    if (FlushFileBuffers(file_) == 0 || !deleteOnClose(file_, false))
        return failed();
    // The handle shares nothing, so it must be closed before the file can be moved; the null keeps
    // remove from closing it twice.
    CloseHandle(file_);
    file_ = nullptr;
    // ReplaceFileW needs a file to replace, so a new target takes the move instead.
    const bool exists = GetFileAttributesW(target_.c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool replaced =
        exists ? ReplaceFileW(target_.c_str(), temporary_.c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
               : MoveFileExW(temporary_.c_str(), target_.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!replaced)
        return failed();
    // With no name left, the destructor has nothing to delete.
    temporary_.clear();
    return {};
}

std::string ReplacementFile::failed() {
    // Read before remove, whose own system calls could change the error code.
    std::string error = lastError();
    remove();
    return error;
}

// Closing the handle removes the file, unless the system could not mark it so.
void ReplacementFile::remove() {
    // Closed first, since the unshared handle would block deletion by name. Both members are
    // reset, so a second call does nothing.
    if (file_ != nullptr)
        CloseHandle(file_);
    file_ = nullptr;
    if (!temporary_.empty())
        DeleteFileW(temporary_.c_str());
    temporary_.clear();
}

std::string replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    ReplacementFile file;
    std::string error = file.open(path);
    if (error.empty())
        error = file.append(bytes);
    if (error.empty())
        error = file.commit();
    return error;
}
