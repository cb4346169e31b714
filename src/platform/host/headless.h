#pragma once

#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/host/console.h"

// A run without a window: the graphics screen is seen only in the snapshot, the text
// screen on the console.
class HeadlessHost : public Host {
  public:
    HeadlessHost(Console& console, std::optional<std::string> snapshotPath);

    void graphicsLeaving() override;
    void textPut(int row, int column, unsigned char code, unsigned char attribute) override;
    void textNewLine(int row) override;
    void textCleared(unsigned char attribute) override;
    void textCursorMoved(int row, int column) override;
    bool awaitKey() override;
    void ringBell() override;
    void programEnding(int status) override;

  private:
    Console& console_;
    std::optional<std::string> snapshotPath_;
};
