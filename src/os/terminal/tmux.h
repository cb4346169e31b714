#pragma once

#include <optional>
#include <string_view>

#include "parts/terminal/picture_encoder.h"

// The tmux pane a run's terminal is, as tmux tells it.
struct TmuxPane {
    bool passthrough = false;  // allow-passthrough: its programs may reach the terminal outside
    bool shown = false;        // its session is attached: a terminal outside shows it
    bool visible = false;      // its window is its session's, and no other pane is zoomed
    PaneOffset offset;         // its first cell in the terminal outside
    bool operator==(const TmuxPane&) const = default;
};

// Asks tmux (the tmux command, with the pane's server from the environment) about the
// run's pane; none outside tmux, when tmux does not answer within a second, or when the
// run's terminal (standard output) is not the pane's, as in a terminal started from it.
std::optional<TmuxPane> askTmux();

// The pane that tmux prints for paneFormat, when it is that of the terminal named tty.
std::optional<TmuxPane> tmuxPaneFrom(std::string_view printed, std::string_view tty);

// The pane's terminal, its option, the clients its session is shown on, whether it is in
// view there, its place in the window, and the status lines above the window.
inline constexpr std::string_view paneFormat =
    "#{pane_tty} #{allow-passthrough} #{session_attached} "
    "#{?window_active,#{?window_zoomed_flag,#{pane_active},1},0} "
    "#{pane_top} #{pane_left} #{status} #{status-position}";

// The line that says how to let tmux pass pictures on.
inline constexpr std::string_view passthroughAdvice =
    "tmux keeps images from the terminal, so the figure was drawn in symbols; for sixel or "
    "kitty pictures where the terminal has them, put 'set -g allow-passthrough on' in "
    "~/.tmux.conf";
