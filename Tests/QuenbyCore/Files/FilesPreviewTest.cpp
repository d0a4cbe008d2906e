/*
 * Feeds JSON texts to the preview reader and compares what comes back with values built by hand.
 * The content is a variant whose shape follows the kind string, falling back to None or Unknown
 * when the fields do not fit. FilesPreview wraps that content with a source, path, size and time,
 * so the last test covers both layers together.
 */
#include "Files/FilesPreview.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

using PreviewContent = FilesPreview::Content;

TEST(FilesPreviewTest, ReadsEachKindOfContentWithItsDefaults)
{
    // A text kind without a string in its text field turns into None: with "text":5 and
    // "why":"too-large" neither value survives and the kind reads none. Kinds compare by case, so
    // Text ends as Unknown holding the name as sent.
    const struct
    {
        QByteArray text;
        PreviewContent expected;
        QString kind;
    } cases[] = {
        { R"({"kind":"text","contentType":"text/x-c","text":"int x;"})", { PreviewContent::Text { u"text/x-c"_s, u"int x;"_s } }, u"text"_s },
        { R"({"kind":"text","text":""})", { PreviewContent::Text { u"text/plain"_s, QString() } }, u"text"_s },
        { R"({"kind":"text","contentType":"text/x-c"})", { PreviewContent::None { u"text/x-c"_s, std::nullopt } }, u"none"_s },
        { R"({"kind":"text","text":5,"why":"too-large"})", { PreviewContent::None { std::nullopt, std::nullopt } }, u"none"_s },
        { R"({"kind":"image","contentType":"image/png","width":3,"height":2,"data":"aGk="})",
            { PreviewContent::Image { u"image/png"_s, 3, 2, "hi"_ba } }, u"image"_s },
        { R"({"kind":"image","width":2.5,"data":""})", { PreviewContent::Image { u"image"_s, std::nullopt, std::nullopt, ""_ba } }, u"image"_s },
        { R"({"kind":"none","contentType":"application/zip","why":"too-large"})",
            { PreviewContent::None { u"application/zip"_s, u"too-large"_s } }, u"none"_s },
        { R"({"kind":"none","why":3})", { PreviewContent::None { std::nullopt, std::nullopt } }, u"none"_s },
        { R"({"kind":"video","contentType":"video/mp4","text":"x"})", { PreviewContent::Unknown { u"video"_s } }, u"video"_s },
        { R"({"kind":"Text","text":"x"})", { PreviewContent::Unknown { u"Text"_s } }, u"Text"_s },
        { R"({"text":"x"})", { PreviewContent::Unknown { QString() } }, QString() },
        { R"("text")", { PreviewContent::Unknown { QString() } }, QString() },
    };
    for (const auto &c : cases) {
        const PreviewContent content = PreviewContent::fromJSON(json(c.text));
        EXPECT_EQ(content, c.expected) << c.text.constData();
        EXPECT_EQ(content.kind(), c.kind) << c.text.constData();
        // Derived from the expected value, so a new row needs no extra column for it.
        EXPECT_EQ(content.kindKnown(), !std::holds_alternative<PreviewContent::Unknown>(c.expected.value));
    }
    EXPECT_EQ(PreviewContent::fromJSON(std::nullopt), (PreviewContent { PreviewContent::Unknown { QString() } }));
    EXPECT_FALSE(PreviewContent::fromJSON(std::nullopt).kindKnown());
}

TEST(FilesPreviewTest, ImageDataIsStrictBase64AndBadDataKeepsTheSize)
{
    // Covers missing padding, line breaks, the URL alphabet, padding in the middle, a trailing
    // blank and bytes outside ASCII. The last one is eight bytes long, a multiple of four, so a
    // check of the length alone would let it through.
    for (const QByteArray &data : { "aGk"_ba, "aG\nk="_ba, "aGk=\n"_ba, "a-_="_ba, "aG=k"_ba, "aGk= "_ba, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"_ba }) {
        // A raw line break is not allowed inside a JSON string, so it is escaped here. Otherwise
        // the parse would fail first and the base64 rule would not be reached.
        const PreviewContent content
            = PreviewContent::fromJSON(json(R"({"kind":"image","width":3,"height":2,"data":")" + QByteArray(data).replace("\n", "\\n") + R"("})"));
        EXPECT_EQ(content, (PreviewContent { PreviewContent::Image { u"image"_s, 3, 2, std::nullopt } })) << data.constData();
    }
    EXPECT_EQ(PreviewContent::fromJSON(json(R"({"kind":"image","data":7})")),
        (PreviewContent { PreviewContent::Image { u"image"_s, std::nullopt, std::nullopt, std::nullopt } }));
}

TEST(FilesPreviewTest, OnlyTextOfExactlyTheMarkdownTypeIsMarkdown)
{
    const auto markdown = [](const QByteArray &text) { return PreviewContent::fromJSON(json(text)).isMarkdown(); };
    EXPECT_TRUE(markdown(R"({"kind":"text","contentType":"text/markdown","text":"# a"})"));
    EXPECT_FALSE(markdown(R"({"kind":"text","contentType":"text/markdown; charset=utf-8","text":"# a"})"));
    EXPECT_FALSE(markdown(R"({"kind":"text","contentType":"TEXT/MARKDOWN","text":"# a"})"));
    // Without its text the content falls back to None, so the matching type is not enough.
    EXPECT_FALSE(markdown(R"({"kind":"text","contentType":"text/markdown"})"));
    EXPECT_FALSE(markdown(R"({"kind":"none","contentType":"text/markdown"})"));
}

TEST(FilesPreviewTest, ReadsTheFileAroundItsContent)
{
    const FilesPreview preview = FilesPreview::fromJSON(json(R"({"source":{"kind":"live"},"path":"README.md","size":4,
        "modified":"2025-03-01T09:30:00Z","preview":{"kind":"text","contentType":"text/markdown","text":"# a\n"}})"));
    EXPECT_EQ(preview,
        (FilesPreview { FilesSource::live, u"README.md"_s, 4, QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC),
            { PreviewContent::Text { u"text/markdown"_s, u"# a\n"_s } } }));
    // 1e16 would fit in a qint64 but lies above 2^53, about 9.007e15, where a double no longer
    // holds each whole number. The size is expected to be absent, not rounded.
    EXPECT_EQ(FilesPreview::fromJSON(json(R"({"path":"a","size":1e16,"preview":null})")),
        (FilesPreview { FilesSource::fromJSON(std::nullopt), u"a"_s, std::nullopt, std::nullopt, { PreviewContent::Unknown {} } }));
}

} // namespace
