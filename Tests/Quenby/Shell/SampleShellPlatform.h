#pragma once

#include "Shell/Models/PlatformModel.h"
#include "Shell/Renders/PlatformSamples.h"

#include <optional>

namespace quenby::test {

// Fills a seeded platform model (the plain constructor's: no services) with the general
// platform samples, so the window's sidebar and agents page show what every other sample
// render shows. The caller keeps the model where the window it builds can point at it.
inline void fillSamplePlatform(PlatformModel &platform)
{
    PlatformSamples::publish(platform, PlatformSamples::general(std::nullopt));
}

} // namespace quenby::test
