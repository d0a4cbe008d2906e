/*
 * Exercises a register of commits kept by key: hold stores one, release drops one, flush empties
 * the register and then runs what it held, and discard empties it without running anything. The
 * commits append to a local list, so the checks can see which ran. The last test covers finding a
 * buffer from a widget inside the form it was provided to.
 */
#include "Shell/Kit/EditBuffer.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(EditBufferTest, FlushRunsEachHeldCommitOnceAndEmptiesTheRegisterFirst)
{
    EditBuffer buffer;
    buffer.flush(); // nothing held: nothing to run
    EXPECT_TRUE(buffer.isEmpty());

    QStringList ran;
    buffer.hold(u"name"_s, [&ran] { ran << u"name, first"_s; });
    // A second hold under the same key replaces the first, so "name, first" never runs.
    buffer.hold(u"name"_s, [&ran] { ran << u"name"_s; });
    buffer.hold(u"brief"_s, [&ran, &buffer] {
        ran << u"brief"_s;
        // The register is already empty while the commits run: what a commit holds anew
        // waits for the next flush.
        EXPECT_FALSE(buffer.holds(u"name"_s));
        buffer.hold(u"brief"_s, [&ran] { ran << u"brief, again"_s; });
    });
    buffer.hold(u"gone"_s, [&ran] { ran << u"gone"_s; });
    buffer.release(u"gone"_s);

    buffer.flush();
    // No order is promised among the commits of one flush, so the list is sorted before comparing.
    ran.sort();
    EXPECT_EQ(ran, (QStringList { u"brief"_s, u"name"_s }));
    EXPECT_TRUE(buffer.holds(u"brief"_s));
    ran.clear();
    buffer.flush();
    EXPECT_EQ(ran, QStringList { u"brief, again"_s });
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(EditBufferTest, DiscardForgetsEveryHeldCommitWithoutRunningIt)
{
    EditBuffer buffer;
    QStringList ran;
    buffer.hold(u"name"_s, [&ran] { ran << u"name"_s; });
    buffer.hold(u"brief"_s, [&ran] { ran << u"brief"_s; });
    buffer.discard();
    EXPECT_TRUE(buffer.isEmpty());
    buffer.flush();
    EXPECT_TRUE(ran.isEmpty());
}

TEST(EditBufferTest, ABufferHandedToAFormReachesItsViewsAndReadsAsNoneOnceGone)
{
    QWidget form;
    auto *field = new QWidget(&form);
    EXPECT_EQ(EditBuffer::in(*field), nullptr);
    auto buffer = std::make_unique<EditBuffer>();
    EditBuffer::provide(form, buffer.get());
    EXPECT_EQ(EditBuffer::in(*field), buffer.get());
    // The buffer goes before the form does, so the lookup must not hand out a dangling pointer.
    buffer.reset();
    EXPECT_EQ(EditBuffer::in(*field), nullptr);
}

} // namespace
} // namespace quenby
