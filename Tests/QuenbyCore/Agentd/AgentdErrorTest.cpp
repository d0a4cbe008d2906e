#include "Agentd/AgentdError.h"

#include "Cloud/CloudFailure.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(AgentdErrorTest, KnownCodesReadTheSharedSentenceAndOthersTheServicesOwn)
{
    const QString general
        = u"Larkwell’s service on this computer couldn’t do that. Try again; if it keeps happening, restart Larkwell."_s;
    for (const QString &code : { u"agentd_unreachable"_s, u"agentd_unverified"_s, u"bad_request"_s, u"image_disk_low"_s,
             u"unknown_request"_s }) {
        SCOPED_TRACE(code.toStdString());
        const QString shared = CloudFailure(code, std::nullopt).sentence();
        EXPECT_EQ(AgentdError(code).errorDescription(), shared);
        EXPECT_NE(shared, general);
    }
    for (const QString &code : { u"folder_quota_daemon_only"_s, u""_s }) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(AgentdError(code).errorDescription(), general);
        EXPECT_EQ(AgentdError(code).userText(), general);
    }
    EXPECT_EQ(AgentdError::sentence(u"never_listed"_s), general);
}

TEST(AgentdErrorTest, ADaemonOlderThanTheAppIsToldByThreeCodes)
{
    for (const QString &code : { u"agentd_too_old"_s, u"unknown_request"_s, u"agentd_replaced"_s }) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(AgentdError::meansOlderDaemon(code));
    }
    for (const QString &code : { u"agentd_unverified"_s, u"agentd_unreachable"_s, u"agentd_timeout"_s, u""_s }) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_FALSE(AgentdError::meansOlderDaemon(code));
    }
    // Its own sentence, not the one that blames a stranger.
    EXPECT_NE(AgentdError(u"agentd_replaced"_s).errorDescription(), AgentdError(u"agentd_unverified"_s).errorDescription());
    EXPECT_NE(AgentdError(u"agentd_replaced"_s).errorDescription(), AgentdError::generalSentence());
}

TEST(AgentdErrorTest, DescriptionEqualityAndTheSharedFailure)
{
    EXPECT_EQ(AgentdError(u"agentd_timeout"_s).description(), u"AgentdError(agentd_timeout)"_s);
    EXPECT_EQ(AgentdError(u"image_disk_low"_s, 5368709120).description(),
        u"AgentdError(image_disk_low, needBytes: 5368709120)"_s);
    EXPECT_EQ(AgentdError(u"image_disk_low"_s, -1).description(), u"AgentdError(image_disk_low, needBytes: -1)"_s);

    EXPECT_EQ(AgentdError(u"image_disk_low"_s, 5), AgentdError(u"image_disk_low"_s, 5));
    EXPECT_FALSE(AgentdError(u"image_disk_low"_s, 5) == AgentdError(u"image_disk_low"_s, 6));
    EXPECT_FALSE(AgentdError(u"image_disk_low"_s, 5) == AgentdError(u"image_disk_low"_s));
    EXPECT_FALSE(AgentdError(u"agentd_timeout"_s) == AgentdError(u"agentd_unreachable"_s));

    const CloudFailure shared = AgentdError(u"image_disk_low"_s, 5).failure();
    EXPECT_EQ(shared.code(), u"image_disk_low"_s);
    EXPECT_FALSE(shared.detail().has_value());
    EXPECT_EQ(AgentdError(u"agentd_timeout"_s).code(), u"agentd_timeout"_s);
    EXPECT_EQ(AgentdError(u"image_disk_low"_s, 5).needBytes(), 5);
}

} // namespace
