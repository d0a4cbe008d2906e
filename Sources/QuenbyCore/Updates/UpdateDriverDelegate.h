#pragma once

#include "Updates/UpdateError.h"
#include "Updates/UpdateItem.h"

#include <functional>
#include <optional>

namespace quenby {

// What an update driver tells its owner as an update session runs, on the main thread. A
// session runs from a check to `willFinishUpdateSession`, which ends every session, whatever
// happened in it.
class UpdateDriverDelegate
{
public:
    // The person's answer to an offered update.
    enum class Choice { skip = 0, install = 1, dismiss = 2 };

    virtual ~UpdateDriverDelegate() = default;

    // The driver is about to present `item`: itself (`shownByDriver`, in a window of its own)
    // or quietly, leaving it to the owner. `userInitiated` tells whether the person's own
    // check led here.
    virtual void willHandleShowingUpdate(bool shownByDriver, const UpdateItem &item, bool userInitiated) = 0;
    // The person has looked at the offered update.
    virtual void didReceiveAttention(const UpdateItem &item) = 0;
    virtual void willShowModalAlert() = 0;
    virtual void willFinishUpdateSession() = 0;

    virtual void didFindValidUpdate(const UpdateItem &item) = 0;
    virtual void userMadeChoice(Choice choice, const UpdateItem &item) = 0;
    virtual void didNotFindUpdate() = 0;
    virtual void willDownloadUpdate(const UpdateItem &item) = 0;
    virtual void willExtractUpdate(const UpdateItem &item) = 0;
    virtual void willInstallUpdate(const UpdateItem &item) = 0;
    // The update is ready and the driver would hand it on (and restart) now. Answering true
    // holds the driver back until `install` is called; false lets it go on at once, and
    // `install` is then never called by the owner.
    virtual bool shouldPostponeRelaunch(const UpdateItem &item, std::function<void()> install) = 0;
    virtual void didFinishUpdateCycle(const std::optional<UpdateError> &error) = 0;
    virtual void didAbort(const UpdateError &error) = 0;
};

} // namespace quenby
