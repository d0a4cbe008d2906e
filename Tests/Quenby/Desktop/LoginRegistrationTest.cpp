/*
 * Checks LoginRegistration::refreshIfNeeded(), which moves an enabled login item to the running
 * copy of the program. It reads the status, compares the stored path, then unregisters and
 * registers, tries once more after a pause, and stores the new path only after success.
 * RegistrationWorld holds the fake login items and defaults that a test prepares before refresh()
 * and inspects afterwards. Its pause returns without waiting and can change the fakes between the
 * two attempts.
 */
#include "Desktop/LoginRegistration.h"

#include "Agentd/LoginItemError.h"
#include "Support/ExecutableTrust.h"
#include "Support/Failure.h"
#include "Support/JSONValue.h"
#include "Support/UnsafeExecutableError.h"

#include "Support/FakeLoginItems.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

// The path refresh() passes unless told otherwise; `registrationThere` plays the path that another
// copy stored earlier.
const QString registrationHere = u"/opt/larkwell/bin/larkwell"_s;
const QString registrationThere = u"/home/ada/old/larkwell"_s;

// A login item, the defaults and a pause that records what it was asked to wait and, like a
// service that recovers, can run something in between.
struct RegistrationWorld
{
    std::shared_ptr<FakeLoginItems> items = std::make_shared<FakeLoginItems>();
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    QList<std::chrono::milliseconds> pauses;
    std::function<void()> duringPause;

    // Runs the task to its end, so tests can inspect the fakes right afterwards. A failure inside
    // the task leaves here as an exception.
    void refresh(const QString &path = registrationHere)
    {
        runTask(LoginRegistration::refreshIfNeeded(
            items, defaults, path, [this](std::chrono::milliseconds wait, std::stop_token) -> QCoro::Task<void> {
                pauses.append(wait);
                // Most tests set nothing here, and calling an empty std::function would throw.
                if (duringPause)
                    duringPause();
                // Nothing is awaited, so this co_return is what makes the lambda a coroutine that
                // yields a task.
                co_return;
            }));
    }

    // std::nullopt means that no path was ever stored.
    [[nodiscard]] std::optional<QString> stored() const
    {
        return defaults->string(LoginRegistration::pathKey.toString());
    }
};

// The fake keeps this and fails with it when asked to register; setting it back to null lets
// registration succeed again.
std::exception_ptr registrationRefusal(const QString &detail)
{
    return std::make_exception_ptr(LoginItemError(detail));
}

TEST(LoginRegistrationTest, MovesAnEnabledItemToTheRunningCopyOnly)
{
    struct Case
    {
        const char *name;
        LoginItemStatus state;
        std::optional<QString> stored;
        QStringList calls;
        std::optional<QString> storedAfter;
    };
    // The old item is taken away before the new one is registered, and the calls are compared in
    // that order.
    const QStringList moved { u"status"_s, u"unregister"_s, u"register"_s };
    // Being enabled is what permits a move. In the other states the stored path stays as it was,
    // even where it names another copy, and the status is the only call.
    const QList<Case> cases {
        { "enabled for this copy", LoginItemStatus::enabled, registrationHere, { u"status"_s }, registrationHere },
        { "enabled for a copy that moved", LoginItemStatus::enabled, registrationThere, moved, registrationHere },
        // Never stored: taken as another copy's, so it is moved once.
        { "enabled, never stored", LoginItemStatus::enabled, std::nullopt, moved, registrationHere },
        { "off", LoginItemStatus::notRegistered, registrationThere, { u"status"_s }, registrationThere },
        { "waiting for approval", LoginItemStatus::requiresApproval, registrationThere, { u"status"_s },
            registrationThere },
        { "not found", LoginItemStatus::notFound, std::nullopt, { u"status"_s }, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RegistrationWorld world;
        world.items->state = c.state;
        if (c.stored)
            world.defaults->plant(LoginRegistration::pathKey.toString(), JSONValue(*c.stored));

        world.refresh();

        EXPECT_EQ(world.items->calls(), c.calls);
        EXPECT_EQ(world.stored(), c.storedAfter);
        // Holds for the moved items too: unregistering and registering again ends in the enabled
        // state it began with.
        EXPECT_EQ(world.items->state, c.state);
        // The pause belongs to the second attempt, so a first attempt that succeeds never waits.
        EXPECT_TRUE(world.pauses.isEmpty());
    }
}

TEST(LoginRegistrationTest, RegistersOnceMoreAfterAPauseWhenTheFirstAttemptFails)
{
    RegistrationWorld world;
    world.items->state = LoginItemStatus::enabled;
    world.items->refusal = registrationRefusal(u"busy"_s);
    // The service recovers while the refresh waits.
    world.duringPause = [&] { world.items->refusal = nullptr; };

    world.refresh();

    // Only the registration is repeated. The item was already unregistered the first time.
    EXPECT_EQ(world.items->calls(), (QStringList { u"status"_s, u"unregister"_s, u"register"_s, u"register"_s }));
    EXPECT_EQ(world.pauses, (QList<std::chrono::milliseconds> { 300ms }));
    EXPECT_EQ(world.items->state, LoginItemStatus::enabled);
    EXPECT_EQ(world.stored(), registrationHere);
}

TEST(LoginRegistrationTest, WhenBothAttemptsFailTheSecondFailureIsThrownAndNothingStored)
{
    RegistrationWorld world;
    world.items->state = LoginItemStatus::enabled;
    world.defaults->plant(LoginRegistration::pathKey.toString(), JSONValue(registrationThere));
    world.items->refusal = registrationRefusal(u"first"_s);
    // Swaps the error between the attempts, so the detail caught below tells which of the two was
    // thrown.
    world.duringPause = [&] { world.items->refusal = registrationRefusal(u"second"_s); };

    try {
        world.refresh();
        // Without this the test would pass when nothing is thrown, since the catch block would be
        // skipped.
        ADD_FAILURE() << "the refresh succeeded";
    } catch (const LoginItemError &error) {
        EXPECT_EQ(error.detail(), u"second"_s);
    }
    EXPECT_EQ(world.items->calls().count(u"register"_s), 2);
    EXPECT_EQ(world.pauses.size(), 1);
    // The unregistering had gone through before both attempts failed, so the item ends up off. The
    // stored path still names the other copy.
    EXPECT_EQ(world.items->state, LoginItemStatus::notRegistered);
    EXPECT_EQ(world.stored(), registrationThere);
}

TEST(LoginRegistrationTest, AFailureToUnregisterIsThrownBeforeAnythingIsRegistered)
{
    RegistrationWorld world;
    world.items->state = LoginItemStatus::enabled;
    // This makes the unregistering fail, whereas `refusal` acts on the registering.
    world.items->unregisterRefusal = registrationRefusal(u"stuck"_s);

    EXPECT_THROW(world.refresh(), LoginItemError);
    EXPECT_EQ(world.items->calls(), (QStringList { u"status"_s, u"unregister"_s }));
    EXPECT_EQ(world.stored(), std::nullopt);
}

// Taking the item away from the other copy and then failing to register this one would leave
// the person with no login item at all.
TEST(LoginRegistrationTest, ACopyThatMayNotBeRegisteredLeavesTheOtherCopysItemAlone)
{
    RegistrationWorld world;
    world.items->state = LoginItemStatus::enabled;
    world.defaults->plant(LoginRegistration::pathKey.toString(), JSONValue(registrationThere));
    world.items->unsafe = std::make_exception_ptr(UnsafeExecutableError(
        u"/tmp/larkwell"_s, ExecutableTrust::Refusal { u"folder_writable_by_group_or_others"_s, u"/tmp"_s }));

    EXPECT_THROW(world.refresh(u"/tmp/larkwell"_s), UnsafeExecutableError);
    // The executable is judged after the status is read and before anything is unregistered, which
    // is why a single call is recorded.
    EXPECT_EQ(world.items->calls(), (QStringList { u"status"_s }));
    EXPECT_EQ(world.items->state, LoginItemStatus::enabled);
    EXPECT_EQ(world.stored(), registrationThere);
}

TEST(LoginRegistrationTest, AStoppedPauseEndsTheRefreshWithoutStoring)
{
    auto items = std::make_shared<FakeLoginItems>();
    auto defaults = std::make_shared<MemoryDefaultsStore>();
    items->state = LoginItemStatus::enabled;
    items->refusal = registrationRefusal(u"busy"_s);
    std::stop_source stop;
    // Requested before the refresh starts. The first attempt still runs, as the stop takes effect
    // in the pause.
    stop.request_stop();

    // The real pause, already stopped: it ends at once.
    EXPECT_THROW(runTask(LoginRegistration::refreshIfNeeded(items, defaults, registrationHere, {}, stop.get_token())),
        CancelledError);
    // One registration shows that the refresh ended in the pause and never reached its second
    // attempt.
    EXPECT_EQ(items->calls().count(u"register"_s), 1);
    EXPECT_TRUE(defaults->keys().isEmpty());
}

TEST(LoginRegistrationTest, RemembersTheRunningExecutable)
{
    MemoryDefaultsStore defaults;
    LoginRegistration::rememberCurrentPath(defaults);
    // The key is spelled out instead of taken from pathKey, so renaming it fails here. Under a new
    // name, paths already stored would no longer be found.
    EXPECT_EQ(defaults.string(u"registeredLoginBundlePath"_s), QCoreApplication::applicationFilePath());
    EXPECT_EQ(LoginRegistration::currentPath(), QCoreApplication::applicationFilePath());
    // A path given by the caller takes the place of the running executable's and overwrites the
    // stored one.
    LoginRegistration::rememberCurrentPath(defaults, registrationThere);
    EXPECT_EQ(defaults.string(u"registeredLoginBundlePath"_s), registrationThere);
}

} // namespace
