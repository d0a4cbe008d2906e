#pragma once

#include "Pods/SFTP/SFTPOptions.h"
#include "Support/VirtualTime.h"

#include <chrono>
#include <memory>

namespace quenby::test {

// Options whose deadlines run on `time`, which must outlive the client: requests wait
// `replyWait` of it, and nothing ends them until the test moves it on.
inline SFTPOptions sftpOptionsOn(VirtualTime &time, std::chrono::milliseconds replyWait = std::chrono::seconds(10))
{
    SFTPOptions options;
    options.replyWait = replyWait;
    // Shares no ownership: the time owns its clock.
    options.clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock());
    options.timer = time.timer();
    return options;
}

} // namespace quenby::test
