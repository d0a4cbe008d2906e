#include "Profiles/ProfileDraft.h"

#include "Platform/PlatformDocument.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(ProfileDraftTest, DefaultProviderOfKnownRuntimesOnly)
{
    EXPECT_EQ(ProfileDraft::defaultProvider(u"codex"_s), u"openai"_s);
    EXPECT_EQ(ProfileDraft::defaultProvider(u"claude-code"_s), u"anthropic"_s);
    for (const auto &other : { std::optional<QString>(), std::optional(u"opencode"_s), std::optional(u"Codex"_s),
             std::optional(QString()) }) {
        SCOPED_TRACE(other.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(ProfileDraft::defaultProvider(other), std::nullopt);
    }
}

PlatformDocument draftProfile(const QByteArray &json)
{
    return *PlatformDocument::fromJSON(test::json(json));
}

QStringList draftIDs(const QList<PlatformDocument> &documents)
{
    QStringList ids;
    for (const PlatformDocument &document : documents)
        ids.append(document.id());
    return ids;
}

TEST(ProfileDraftTest, AncestorsNearestFirstStoppingAtGapsAndCycles)
{
    const PlatformDocument child = draftProfile(R"({"id":"c","extends":"p"})");
    const QList<PlatformDocument> all {
        draftProfile(R"({"id":"g"})"),
        draftProfile(R"({"id":"p","extends":"g"})"),
        draftProfile(R"({"id":"p","extends":"ignored"})"),
        child,
    };
    EXPECT_EQ(draftIDs(ProfileDraft::ancestors(child, all)), (QStringList { u"p"_s, u"g"_s }));
    EXPECT_TRUE(ProfileDraft::ancestors(draftProfile(R"({"id":"g"})"), all).isEmpty());

    // A missing parent ends the chain.
    const QList<PlatformDocument> gap { draftProfile(R"({"id":"p","extends":"missing"})") };
    EXPECT_EQ(draftIDs(ProfileDraft::ancestors(child, gap)), (QStringList { u"p"_s }));

    // Cycles, through the profile itself or further up.
    const QList<PlatformDocument> loop { draftProfile(R"({"id":"p","extends":"c"})"), child };
    EXPECT_EQ(draftIDs(ProfileDraft::ancestors(child, loop)), (QStringList { u"p"_s }));
    const QList<PlatformDocument> upper {
        draftProfile(R"({"id":"p","extends":"g"})"),
        draftProfile(R"({"id":"g","extends":"p"})"),
    };
    EXPECT_EQ(draftIDs(ProfileDraft::ancestors(child, upper)), (QStringList { u"p"_s, u"g"_s }));
    const PlatformDocument selfish = draftProfile(R"({"id":"s","extends":"s"})");
    EXPECT_TRUE(ProfileDraft::ancestors(selfish, { selfish }).isEmpty());

    // Only a text "id" names a parent.
    const QList<PlatformDocument> numbered { draftProfile(R"({"id":7,"extends":"g"})") };
    EXPECT_TRUE(ProfileDraft::ancestors(draftProfile(R"({"id":"c","extends":"7"})"), numbered).isEmpty());
}

} // namespace
} // namespace quenby
