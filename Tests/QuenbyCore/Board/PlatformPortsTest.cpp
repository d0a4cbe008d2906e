#include "Board/PlatformPorts.h"

#include "Support/JSONValue.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PlatformPortsTest, KeepsWellFormedPortsSortedByNumber)
{
    const PlatformPorts ports = PlatformPorts::fromJSON(JSONValue::fromJSON(R"({
        "ports": [
            {"port": 8080, "process": "node"},
            {"port": 22},
            {"port": 65535, "process": 5},
            {"port": 1, "process": ""},
            {"port": 3000.0, "process": "vite"},
            {"port": 8080, "process": "second"}
        ],
        "asleep": false,
        "extra": 1
    })"));

    const QList<PlatformPort> expected = {
        { 1, std::nullopt },
        { 22, std::nullopt },
        { 3000, u"vite"_s },
        { 8080, u"node"_s },
        { 8080, u"second"_s },
        { 65535, std::nullopt },
    };
    EXPECT_EQ(ports.ports, expected);
    EXPECT_FALSE(ports.asleep);
}

TEST(PlatformPortsTest, SkipsElementsThatNameNoPort)
{
    const QByteArray elements[] = {
        R"(8080)",
        R"("8080")",
        R"(null)",
        R"([8080])",
        R"({})",
        R"({"port": null})",
        R"({"port": "8080"})",
        R"({"port": 0})",
        R"({"port": -80})",
        R"({"port": 65536})",
        R"({"port": 80.5})",
        R"({"port": 1e300})",
        R"({"port": true})",
        R"({"process": "node"})",
    };
    for (const QByteArray &element : elements) {
        SCOPED_TRACE(element.toStdString());
        const PlatformPorts ports
            = PlatformPorts::fromJSON(JSONValue::fromJSON(R"({"ports":[)" + element + R"(,{"port":80}]})"));
        EXPECT_EQ(ports.ports, (QList<PlatformPort> { { 80, std::nullopt } }));
    }
}

TEST(PlatformPortsTest, NeverFailsAndReadsAsleepOnlyAsABoolean)
{
    const std::pair<std::optional<JSONValue>, bool> cases[] = {
        { std::nullopt, false },
        { JSONValue::fromJSON("null"), false },
        { JSONValue::fromJSON("[]"), false },
        { JSONValue::fromJSON(R"({"ports": {"port": 80}})"), false },
        { JSONValue::fromJSON(R"({"asleep": true})"), true },
        { JSONValue::fromJSON(R"({"asleep": "true"})"), false },
        { JSONValue::fromJSON(R"({"asleep": 1})"), false },
    };
    for (const auto &[json, asleep] : cases) {
        SCOPED_TRACE(json ? json->toJSON().toStdString() : "none");
        const PlatformPorts ports = PlatformPorts::fromJSON(json);
        EXPECT_TRUE(ports.ports.isEmpty());
        EXPECT_EQ(ports.asleep, asleep);
    }
}

TEST(PlatformPortsTest, ReadsAMixedAnswerOfAnAsleepMachine)
{
    const PlatformPorts ports = PlatformPorts::fromJSON(JSONValue::fromJSON(R"({
        "ports": [
            {"port": 8080},
            {"port": 3000, "process": "node"},
            {"port": 0},
            {"port": 70000},
            {"port": 80.5},
            {"port": "22"},
            {"port": 443, "process": ""}
        ],
        "asleep": true
    })"));

    const QList<PlatformPort> expected = { { 443, std::nullopt }, { 3000, u"node"_s }, { 8080, std::nullopt } };
    EXPECT_EQ(ports.ports, expected);
    EXPECT_TRUE(ports.asleep);
}

TEST(PlatformPortsTest, PortsHashAndCompareOverNumberAndProcess)
{
    const QSet<PlatformPort> ports = {
        { 3000, u"node"_s },
        { 3000, u"node"_s },
        { 3000, std::nullopt },
        // An empty name never comes from a read, but it is still not the same as no name.
        { 3000, u""_s },
        { 3001, u"node"_s },
    };
    EXPECT_EQ(ports.size(), 4);
    EXPECT_TRUE(ports.contains(PlatformPort { 3000, std::nullopt }));
    EXPECT_NE((PlatformPort { 3000, std::nullopt }), (PlatformPort { 3000, u""_s }));
}

} // namespace
