/*
 * Feeds small JSON settings documents to AgentOverrides::locked and checks which keys come back as
 * closed to an agent's own settings. The text of a case is first turned into a document by
 * test::platformDocument, and the answer has to be a sorted list of dotted paths, empty when
 * nothing is locked.
 */
#include "Presentation/AgentOverrides.h"

#include "Platform/PlatformDocument.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(AgentOverridesTest, LockedKeysOfAnAgentsOwnSettings)
{
    struct Case
    {
        const char *name;
        QByteArray document;
        QStringList locked;
    };
    // A closed top-level key such as extends is listed whole, while capabilities is judged one
    // level down: platformTools is named, its neighbour tools is not.
    const QList<Case> cases {
        { "nothing set", R"({})", {} },
        { "whole keys an agent may set", R"({"model":{"provider":"x","model":"y"},"software":{"apt":["jq"]},
            "lifecycle":{"idle":"1h"},"environment":"e"})",
            {} },
        { "a key outside the table", R"({"model":{},"extends":"base"})", { u"extends"_s } },
        { "a sub-key outside its set", R"({"capabilities":{"tools":{},"platformTools":["x"]}})",
            { u"capabilities.platformTools"_s } },
        { "the runtime's type but not its version", R"({"runtime":{"type":"codex","version":"1.2"}})",
            { u"runtime.type"_s } },
        { "a value that is not an object sets no sub-key", R"({"capabilities":"all","access":[1]})", {} },
        { "sorted", R"({"name":"n","access":{"credentials":[],"roles":[]},"id":"a","instructions":{"system":"s",
            "useProjectInstructions":false}})",
            { u"access.roles"_s, u"id"_s, u"instructions.useProjectInstructions"_s, u"name"_s } },
        { "every open sub-key", R"({"capabilities":{"tools":{},"rules":[],"runtimeSandbox":true,"root":false,
            "autoReview":true,"skills":[],"mcps":[]},"instructions":{"system":""},"access":{"credentials":[]},
            "runtime":{"version":"2"}})",
            {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // QStringList equality goes element by element, so a different order fails the case as
        // surely as a missing key.
        EXPECT_EQ(AgentOverrides::locked(test::platformDocument(c.document)), c.locked);
    }
}

} // namespace
