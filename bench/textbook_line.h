#pragma once

#include <cstdint>

// The textbook line the fast drawing is measured against: endpoints rounded and clipped to
// the screen as drawLine's are, then Bresenham's steps one pixel at a time.
void textbookLine(std::uint8_t* screen, float x1, float y1, float x2, float y2, int attribute);
