#include "Pods/PodWorkspace.h"

#include "Support/DecodingError.h"
#include "Support/JsonRead.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QUuid kPodWorkspaceId = QUuid::fromString(u"0e7c5b1a-2f3d-4e6a-9b8c-7d6e5f4a3b2c"_s);

PodWorkspace readWorkspace(const QByteArray &json)
{
    return PodWorkspace::decode(JsonRead::object(json));
}

TEST(PodWorkspaceTest, ReadsIdInEitherCaseNamePositionAndLayout)
{
    const PodWorkspace workspace = readWorkspace(R"({"id":"0E7C5B1A-2F3D-4E6A-9B8C-7D6E5F4A3B2C","name":"Build",)"
                                        R"("position":3,"layout":{"v":1,"zoom":2,"cards":[]},"owner":"x"})");

    EXPECT_EQ(workspace.id, kPodWorkspaceId);
    EXPECT_EQ(workspace.name, u"Build"_s);
    EXPECT_EQ(workspace.position, 3);
    ASSERT_TRUE(workspace.layout.has_value());
    EXPECT_EQ(workspace.layout->extra.keys(), QStringList { u"zoom"_s });
}

TEST(PodWorkspaceTest, MissingPositionAndLayoutReadAsDefaults)
{
    const struct
    {
        const char *name;
        QByteArray members;
        qint64 position;
        bool hasLayout;
    } cases[] = {
        { "only id and name", "", 0, false },
        { "position null", R"(,"position":null)", 0, false },
        { "layout null", R"(,"layout":null)", 0, true },
        { "layout a number", R"(,"layout":5)", 0, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PodWorkspace workspace
            = readWorkspace(R"({"id":"0e7c5b1a-2f3d-4e6a-9b8c-7d6e5f4a3b2c","name":"W")" + c.members + "}");
        EXPECT_EQ(workspace.position, c.position);
        EXPECT_EQ(workspace.layout.has_value(), c.hasLayout);
        if (workspace.layout) {
            EXPECT_EQ(*workspace.layout, CanvasLayout());
        }
    }
}

TEST(PodWorkspaceTest, IdAndNameAreRequiredAndPositionMustBeAnInteger)
{
    const struct
    {
        QByteArray json;
        QString key;
    } cases[] = {
        { R"({"name":"W"})", u"id"_s },
        { R"({"id":"not-a-uuid","name":"W"})", u"id"_s },
        { R"({"id":"0e7c5b1a-2f3d-4e6a-9b8c-7d6e5f4a3b2c"})", u"name"_s },
        { R"({"id":"0e7c5b1a-2f3d-4e6a-9b8c-7d6e5f4a3b2c","name":4})", u"name"_s },
        // A position of another kind is not a missing one.
        { R"({"id":"0e7c5b1a-2f3d-4e6a-9b8c-7d6e5f4a3b2c","name":"W","position":"2"})", u"position"_s },
        { R"({"id":"0e7c5b1a-2f3d-4e6a-9b8c-7d6e5f4a3b2c","name":"W","position":2.5})", u"position"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json.constData());
        try {
            (void)readWorkspace(c.json);
            ADD_FAILURE() << "expected a DecodingError";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.path(), c.key);
        }
    }
}

TEST(PodWorkspaceTest, WritesLayoutOnlyWhenPresent)
{
    PodWorkspace workspace { kPodWorkspaceId, u"W"_s, 2, std::nullopt };
    EXPECT_EQ(QJsonDocument(workspace.encode()).toJson(QJsonDocument::Compact),
        R"({"id":"0E7C5B1A-2F3D-4E6A-9B8C-7D6E5F4A3B2C","name":"W","position":2})");

    workspace.layout = CanvasLayout();
    workspace.layout->extra.insert(u"zoom"_s, JSONValue(2));
    const QJsonObject written = workspace.encode();
    EXPECT_EQ(QJsonDocument(written.value(u"layout"_s).toObject()).toJson(QJsonDocument::Compact),
        R"({"cards":[],"v":1,"zoom":2})");
    EXPECT_EQ(PodWorkspace::decode(written), workspace);
}

TEST(PodWorkspaceTest, EqualityComparesAllFieldsWhileHashingUsesTheIdAlone)
{
    const PodWorkspace a { kPodWorkspaceId, u"A"_s, 0, std::nullopt };
    const PodWorkspace renamed { kPodWorkspaceId, u"B"_s, 4, CanvasLayout() };

    EXPECT_NE(a, renamed);
    EXPECT_EQ(qHash(a, 7), qHash(renamed, 7));
    EXPECT_EQ((QSet<PodWorkspace> { a, renamed }).size(), 2);
}

} // namespace
