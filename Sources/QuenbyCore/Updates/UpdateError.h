#pragma once

#include <QString>

namespace quenby {

// Why an update check, download or install did not go through, as the update driver tells
// it: the driver's own errors carry one of its codes; errors that came from elsewhere (the
// network, the file system) are of another domain, whatever their code.
struct UpdateError
{
    enum class Domain { driver, other };

    // The driver's codes.
    static constexpr int invalidFeed = 4; // no usable feed address, so updates cannot start
    // This build was given no feed address at all: updates are off by the build's choice, not
    // broken, so the person is not told to reinstall.
    static constexpr int noFeedInBuild = 9001;
    static constexpr int feedUnreadable = 1000; // the feed came back but could not be read
    static constexpr int noUpdateFound = 1001; // the check found nothing newer: not a failure
    static constexpr int feedUnavailable = 2001; // the feed could not be fetched
    static constexpr int installationFailed = 4005; // nothing could take the install
    static constexpr int installationCanceled = 4007; // the install was called off: not a failure

    Domain domain = Domain::driver;
    int code = 0;
    // For the log only; the person sees the updater's own sentences.
    QString detail;

    [[nodiscard]] bool isDriver(int driverCode) const { return domain == Domain::driver && code == driverCode; }

    friend bool operator==(const UpdateError &, const UpdateError &) = default;
};

} // namespace quenby
