/*
 * Writes the snapshot as a PNG when graphics are left, if a path was set, and reports a failed
 * write as a fatal error.
 */
#include "devices/program_end.h"
#include "os/files/snapshot.h"
#include "os/files/zlib_png.h"
#include "os/win32/replaced_file.h"

std::string writeSnapshot(const std::string& path, const TextChunks& text) {
    return replaceFile(path, snapshotPng(text));
}

void SnapshotWriter::graphicsLeaving() {
    if (!path_)
        return;
    const std::string error = writeSnapshot(*path_, runDescription());
    if (!error.empty())
        fatalError(replacementFailure("the snapshot", *path_, error));
}
