/*
 * Hands text changes, the bell and waits for a key straight to the console, and turns leaving the
 * graphics screen into an optional snapshot file. The console is held by reference, so it must
 * outlive the host.
 */
#include "platform/host/headless.h"

#include "hosts/printable.h"
#include "platform/host/snapshot.h"
#include "platform/program_end.h"

namespace {

// Writes the snapshot, if one was asked for; a failure ends the run with status 1.
void writeSnapshotOrFail(const std::optional<std::string>& path) {
    if (!path)
        return;
    const std::string error = writeSnapshot(*path, runDescription());
    if (!error.empty()) {
        fatalError("cannot write the snapshot " + printable(*path) + " (" + error +
                   "); check that its folder exists, is writable and has free space");
    }
}

}  // namespace

HeadlessHost::HeadlessHost(Console& console, std::optional<std::string> snapshotPath)
    : console_(console), snapshotPath_(std::move(snapshotPath)) {}

void HeadlessHost::graphicsLeaving() {
    // A failed write does not return here: fatalError calls the active host's programEnding before
    // it exits, so the console is still finished when this host is the active one.
    writeSnapshotOrFail(snapshotPath_);
}

void HeadlessHost::textPut(int row, int column, unsigned char code, unsigned char attribute) {
    console_.put(row, column, code, attribute);
}

void HeadlessHost::textNewLine(int row) {
    console_.newLine(row);
}
void HeadlessHost::textCleared(unsigned char attribute) {
    console_.cleared(attribute);
}
void HeadlessHost::textCursorMoved(int row, int column) {
    console_.cursorMoved(row, column);
}
bool HeadlessHost::awaitKey() {
    return console_.awaitKey();
}
void HeadlessHost::ringBell() {
    console_.ringBell();
}
// The status is ignored: the console is finished the same way after success and failure.
void HeadlessHost::programEnding(int) {
    console_.finish();
}
