#pragma once

// Colours mixed over what the pixels show: opacity / 255 of the colour and the rest of the pixel,
// each channel rounded to the nearest value, so that 255 is the colour alone and 0 the pixel.

#include <cstdint>

#include "platform/canvas/raster.h"

namespace platform::raster {

// The same opacity over every pixel of the bounds.
void BlendRect(const Target& target, const Bounds& bounds, std::uint32_t pixel, std::uint32_t opacity);

// Each pixel of the bounds with its own opacity, from a coverage map of the bounds' size, row
// after row.
void BlendCoverage(const Target& target, const Bounds& bounds, const std::uint8_t* coverage, std::uint32_t pixel);

}  // namespace platform::raster
