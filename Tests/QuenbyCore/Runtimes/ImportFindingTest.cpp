#include "Runtimes/ImportFinding.h"

#include "Support/DecodingError.h"
#include "Support/JsonText.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::jsonObject;

TEST(ImportFindingTest, LineIsWrittenOnlyWhenPresent)
{
    const ImportFinding withLine{u"hooks/lint.sh"_s, 12, u"/Users/me/bin/lint"_s};
    EXPECT_EQ(withLine.encode(),
        jsonObject(R"({"file": "hooks/lint.sh", "line": 12, "detail": "/Users/me/bin/lint"})"));

    const ImportFinding withoutLine{u"settings.json"_s, std::nullopt, u"github"_s};
    const QJsonObject encoded = withoutLine.encode();
    EXPECT_EQ(encoded, jsonObject(R"({"file": "settings.json", "detail": "github"})"));
    EXPECT_FALSE(encoded.contains(u"line"_s));
}

TEST(ImportFindingTest, DecodesWhatItEncodesAndRefusesMissingRequiredKeys)
{
    struct Case
    {
        const char *name;
        QByteArray json;
        std::optional<ImportFinding> finding;
    };
    const QList<Case> cases = {
        {"every key", R"({"file": "a.md", "line": 3, "detail": "x"})", ImportFinding{u"a.md"_s, 3, u"x"_s}},
        {"no line", R"({"file": "a.md", "detail": "x"})", ImportFinding{u"a.md"_s, std::nullopt, u"x"_s}},
        {"null line", R"({"file": "a.md", "line": null, "detail": "x"})", ImportFinding{u"a.md"_s, std::nullopt, u"x"_s}},
        {"unknown keys are ignored", R"({"file": "a", "detail": "x", "more": 1})", ImportFinding{u"a"_s, std::nullopt, u"x"_s}},
        {"no detail", R"({"file": "a.md", "line": 3})", std::nullopt},
        {"no file", R"({"line": 3, "detail": "x"})", std::nullopt},
        {"line as text", R"({"file": "a", "line": "3", "detail": "x"})", std::nullopt},
        {"line with a fraction", R"({"file": "a", "line": 2.5, "detail": "x"})", std::nullopt},
        {"detail as a number", R"({"file": "a", "detail": 1})", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject object = jsonObject(c.json);
        if (c.finding) {
            EXPECT_EQ(ImportFinding::decode(object), *c.finding);
            EXPECT_EQ(ImportFinding::decode(c.finding->encode()), *c.finding);
        } else {
            EXPECT_THROW((void)ImportFinding::decode(object), DecodingError);
        }
    }
}
