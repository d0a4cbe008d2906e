/*
 * Checks that a repository record survives a round trip through JSON and that decoding refuses a
 * missing, null or wrongly typed member, naming the key at fault.
 */
#include "Pods/CloudRepository.h"

#include "Support/DecodingError.h"
#include "Support/JsonRead.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(CloudRepositoryTest, ReadsAndWritesItsThreeTexts)
{
    // The keys stand in alphabetical order because QJsonObject writes them sorted, which lets the
    // compact output be compared byte for byte.
    const QByteArray json
        = R"({"commit":"0123456789abcdef0123456789abcdef01234567","ref":"main","url":"https://git.example/app.git"})";

    const CloudRepository repository = CloudRepository::decode(JsonRead::object(json));

    EXPECT_EQ(repository,
        (CloudRepository {
            u"https://git.example/app.git"_s, u"main"_s, u"0123456789abcdef0123456789abcdef01234567"_s }));
    EXPECT_EQ(QJsonDocument(repository.encode()).toJson(QJsonDocument::Compact), json);
}

TEST(CloudRepositoryTest, EachKeyIsRequiredText)
{
    const struct
    {
        QByteArray json;
        QString key;
    } cases[] = {
        { R"({"ref":"main","commit":"c"})", u"url"_s },
        { R"({"url":"u","ref":null,"commit":"c"})", u"ref"_s },
        { R"({"url":"u","ref":"main","commit":7})", u"commit"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json.constData());
        try {
            (void)CloudRepository::decode(JsonRead::object(c.json));
            // Reached only if decode accepts the bad input; without this line such a row would
            // pass, since the path is compared only in the catch block.
            ADD_FAILURE() << "expected a DecodingError";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.path(), c.key);
        }
    }
}

} // namespace
