/*
 * Checks how a preview pane chooses and draws content for a file: numbered code, markdown, a
 * picture, or a message. The first tests build the code and image widgets on their own. The
 * fixture puts files into a fake platform, loads a session, selects a path and lets the event loop
 * bring the pane up to date. The pane gets a recording link opener, so clicks can be followed
 * without opening anything. The order is to put the files, call open(), then choose().
 */
#include "Shell/AgentFiles/FilePreview.h"
#include "Shell/AgentFiles/FilesMessage.h"

#include "Design/WorkspaceTheme.h"
#include "Files/FilesWords.h"
#include "Files/MarkdownBlocks.h"
#include "Shell/AgentFiles/FilesCode.h"
#include "Shell/AgentFiles/FilesImage.h"
#include "Shell/AgentFiles/FilesMarkdown.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/FilesPaneHead.h"
#include "Shell/AgentFiles/FilesPaneSentence.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Shell/Kit/CodeView.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/Skeleton.h"

#include "Fakes/Platform/FakeFilesArea.h"
#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/RecordingUrlOpener.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Encodes a plain one-colour PNG in memory, so the tests need no picture file. The buffer writes
// into `bytes` through a pointer, which is why the array is declared before it.
QByteArray previewPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor::fromRgb(90, 140, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One line feed at the very end closes the last line and starts no new one. "a\nb\n" is two lines,
// while "a\nb\n\n" is three with the last one empty. A text with nothing in it still gives one
// line, so the view is not left without a row.
TEST(FilesCodeTest, NumbersEveryLineOnceAndOneClosingLineFeedEndsTheLast)
{
    const struct
    {
        const char *name;
        QString text;
        QStringList lines;
    } cases[] = {
        { "two lines ending in a line feed", u"a\nb\n"_s, { u"a"_s, u"b"_s } },
        { "two line feeds at the end leave one empty last line", u"a\nb\n\n"_s, { u"a"_s, u"b"_s, QString() } },
        { "no closing line feed", u"a\nb"_s, { u"a"_s, u"b"_s } },
        { "an empty text is one empty line", QString(), { QString() } },
        { "a lone line feed is one empty line", u"\n"_s, { QString() } },
        { "carriage returns stay out of the lines", u"a\r\nb\r\n"_s, { u"a"_s, u"b"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<CodeView::Line> lines = FilesCode::numbered(c.text, u"notes.txt"_s);
        QStringList texts;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].id, i);
            // Ids count from 0 and shown numbers from 1.
            EXPECT_EQ(lines[i].number, i + 1);
            EXPECT_FALSE(lines[i].oldNumber.has_value());
            EXPECT_EQ(lines[i].kind, CodeView::Line::Kind::context);
            texts.append(CodeView::text(lines[i]));
        }
        EXPECT_EQ(texts, c.lines);
    }
    // A long file is one code view, numbered without a break.
    QString long_;
    // The loop writes 401 lines that each end in a line feed, so an extra empty line at the end
    // would show up as 402.
    for (int i = 0; i < 401; ++i)
        long_ += u"line %1\n"_s.arg(i + 1);
    FilesCode code({ .lines = FilesCode::numbered(long_, u"notes.txt"_s) });
    ASSERT_EQ(code.lines().size(), 401);
    EXPECT_EQ(code.lines().last().number, 401);
    // The whole text has to sit in a single view and not be cut into several.
    EXPECT_EQ(code.findChildren<CodeView *>().size(), 1);
    EXPECT_EQ(code.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// The scale is held at 1 or below. A roomy pane centres the picture at its own size, and a narrow
// one shrinks it with its proportions kept.
TEST(FilesImageTest, NeverDrawnLargerThanItselfAndShrunkToFitANarrowPane)
{
    FilesImage image({ .data = previewPicture(100, 80) });
    ASSERT_TRUE(image.decodes());
    image.resize(800, 600);
    // Centred: (800 - 100) / 2 = 350 from the left and (600 - 80) / 2 = 260 from the top.
    EXPECT_EQ(image.pictureRect(), QRectF(350, 260, 100, 80));
    image.resize(120, 600);
    const QRectF shrunk = image.pictureRect();
    // The picture is wider than the pane leaves free, so it takes the full width less the padding
    // on both sides. The height then follows from the ratio of 100 to 80.
    EXPECT_DOUBLE_EQ(shrunk.width(), 120 - 2 * FilesImage::padding);
    EXPECT_DOUBLE_EQ(shrunk.width() / shrunk.height(), 100.0 / 80.0);
    // Bytes that are no picture have to be reported as such, not drawn as an empty one.
    EXPECT_FALSE(FilesImage({ .data = "not a picture" }).decodes());
}

// An agent's workspace on the fake platform, the preview pane over its session.
class FilePreviewTest : public PlatformModelFixture
{
protected:
    const KitMotion::Pin still { false };
    FakeFilesArea &files = fake.area<FakeFilesArea>();
    const QString agent = agentID(0xe1);
    std::shared_ptr<FilesModel> filesModel;
    // Shared with the pane, so a test can read which addresses the pane passed on.
    std::shared_ptr<RecordingUrlOpener> links = std::make_shared<RecordingUrlOpener>();
    // Holds a raw pointer to the files model, and is declared after it so that it is destroyed
    // first.
    std::unique_ptr<FilePreview> pane;

    void SetUp() override
    {
        // Seeds no files; each test puts its own before it selects them.
        files.serve(agent);
        agents.addAgent(agent, u"idle"_s, u"Builder"_s);
    }

    void open(FilesRules::Place place = FilesRules::Place::copy())
    {
        // The platform goes live before `model` is dereferenced. The mode of the session is left
        // as it starts, which is the one that shows previews.
        live();
        filesModel = FilesModel::make(agent, *model, sleeps.sleep());
        runTask(filesModel->session().load());
        pane = std::make_unique<FilePreview>(FilePreview::Props {
            .model = filesModel.get(), .place = std::move(place), .agentName = u"Builder"_s, .links = links });
        pane->resize(800, 600);
        layOut(*pane, 800);
    }

    void choose(const QString &path)
    {
        runTask(filesModel->session().select(path));
        QCoreApplication::processEvents();
        // Applies a pending layout at once, so that tests can measure frames right after choosing
        // a file.
        pane->layout()->activate();
        QCoreApplication::processEvents();
    }

    [[nodiscard]] FilesMarkdown *markdown() const
    {
        // The markdown sits somewhere inside the content widget, so it is searched for. The result
        // is null for other kinds of content and for none.
        return pane->contentWidget() ? pane->contentWidget()->findChild<FilesMarkdown *>() : nullptr;
    }

    // Clicks the first spot of `words` that links somewhere; false when none does.
    static bool clickLink(ChatText &words)
    {
        // Three pixels above the baseline is a height at which the letters of the first line are
        // found.
        const int y = int(words.firstBaseline()) - 3;
        for (int x = 0; x < words.width(); ++x) {
            if (words.linkAt(QPoint(x, y))) {
                // Clicks two pixels further in than the first hit, so the press does not land on
                // the very edge of the link. True means that a link was clicked, not that it was
                // opened.
                QTest::mouseClick(&words, Qt::LeftButton, {}, QPoint(x + 2, y));
                return true;
            }
        }
        return false;
    }
};

// The type decides and the name does not: the four files end in .md and have the same text, so the
// type is the one thing that differs. The comparison is exact, so a parameter or capitals are
// enough to turn the file into code.
TEST_F(FilePreviewTest, OnlyTheExactMarkdownTypeIsRenderedAndEveryOtherTextIsCode)
{
    const struct
    {
        const char *name;
        QString type;
        FilePreview::Content content;
    } cases[] = {
        { "exactly text/markdown", u"text/markdown"_s, FilePreview::Content::markdown },
        { "with a parameter", u"text/markdown; charset=utf-8"_s, FilePreview::Content::code },
        { "in capitals", u"TEXT/MARKDOWN"_s, FilePreview::Content::code },
        { "plain text", u"text/plain"_s, FilePreview::Content::code },
    };
    for (int i = 0; i < int(std::size(cases)); ++i)
        files.putFile(agent, u"doc%1.md"_s.arg(i), "# Title\n\nSome *words*.\n", cases[i].type);
    open();
    // Nothing chosen: an empty clear area, with no head and nothing in it.
    EXPECT_EQ(pane->content(), FilePreview::Content::nothing);
    EXPECT_FALSE(shownIn(*pane, pane->head()));
    // Goes through all descendants, so a widget left visible by mistake is named in the failure.
    for (const QWidget *child : pane->findChildren<QWidget *>())
        EXPECT_FALSE(shownIn(*pane, child)) << child->metaObject()->className();
    // Clear: drawn alone over nothing, the pane leaves every pixel as it found it.
    QImage drawn(pane->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    // Drawn without the flag for the window background, so a pixel that is not transparent must
    // come from the pane or its children.
    pane->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    int painted = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            painted += qAlpha(drawn.pixel(x, y)) != 0;
    }
    EXPECT_EQ(painted, 0);
    // An image that could not be made would also count zero painted pixels, so this keeps the
    // check above honest.
    EXPECT_FALSE(drawn.isNull());
    EXPECT_TRUE(pane->accessibleName().isEmpty());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        choose(u"doc%1.md"_s.arg(i));
        EXPECT_EQ(pane->content(), cases[i].content);
        if (cases[i].content == FilePreview::Content::code) {
            auto *code = qobject_cast<FilesCode *>(pane->contentWidget());
            ASSERT_NE(code, nullptr);
            EXPECT_EQ(CodeView::text(code->lines().first()), u"# Title"_s);
            // The heading, the empty line and the sentence. The closing line feed adds no fourth
            // line.
            EXPECT_EQ(code->lines().size(), 3);
        }
    }
}

// Uses one document with the kinds of block in a known order, so that a block can be found by its
// index. Spacing, colour and text are then read from the drawn widgets.
TEST_F(FilePreviewTest, MarkdownBlocksTakeTheirKindsSpacingAndNeverReadMarkup)
{
    files.putFile(agent, u"README.md"_s,
        "# Top\n\nA <b>bold</b> claim with **strong** words.\n\n## Later\n\n1. one\n1. two\n\n- dot\n\n"
        "> quoted\n\n```\nlet x = *y*;\n```\n\n---\n\n# Again\n",
        u"text/markdown"_s);
    open();
    choose(u"README.md"_s);
    FilesMarkdown *drawn = markdown();
    ASSERT_NE(drawn, nullptr);
    // Two headings and a paragraph, three list items, a quote, a code block, a rule and a last
    // heading make ten. The rule has no text, so there are nine texts: index 7 is the code block
    // and index 8 the last heading.
    ASSERT_EQ(drawn->blocks().size(), 10);
    ASSERT_EQ(drawn->texts().size(), 9);
    const QList<ChatText *> &texts = drawn->texts();
    // The first heading has no space above it; a later one 16 points.
    EXPECT_EQ(texts[0]->props().padding.top(), 0);
    // A first-level heading has 8 points below it, and the second-level one has 6.
    EXPECT_EQ(texts[0]->props().padding.bottom(), 8);
    EXPECT_EQ(texts[2]->props().padding.top(), 16);
    EXPECT_EQ(texts[2]->props().padding.bottom(), 6);
    EXPECT_EQ(texts[8]->props().padding.top(), 16);
    // Markup shows as written; markdown emphasis is drawn.
    EXPECT_EQ(texts[1]->text(), u"A <b>bold</b> claim with strong words."_s);
    EXPECT_EQ(texts[1]->props().color, WorkspaceTheme::Token::secondary);
    EXPECT_DOUBLE_EQ(texts[1]->props().lineSpacing, 4.1);
    EXPECT_EQ(texts[1]->props().padding.bottom(), 10);
    // Each ordered item keeps the number it was written with.
    const auto *first = std::get_if<MarkdownBlocks::Item>(&drawn->blocks()[2 + 1].value);
    const auto *second = std::get_if<MarkdownBlocks::Item>(&drawn->blocks()[2 + 2].value);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->ordered, 1);
    // The source writes "1." twice, and the second item is not renumbered to 2.
    EXPECT_EQ(second->ordered, 1);
    // A code block is as written, in the colour meant for its dark well.
    EXPECT_EQ(texts[7]->text(), u"let x = *y*;"_s);
    EXPECT_EQ(texts[7]->props().color, WorkspaceTheme::Token::codeFG);
    EXPECT_FALSE(texts[7]->props().wraps);
    // 18 points in from the sides, 14 from the top.
    EXPECT_EQ(frameIn(*pane, *drawn).left(), 18);
    // QRect::right() is the last pixel inside the frame, hence the extra 1.
    EXPECT_EQ(frameIn(*pane, *drawn).right(), pane->width() - 18 - 1);
    // The gap between the two frames: bottom() is also an inside pixel, so 1 is taken off.
    EXPECT_EQ(frameIn(*pane, *drawn).top() - frameIn(*pane, *pane->head()).bottom() - 1, 14);
}

// Links of five kinds are clicked, and just the two with a web scheme may reach the opener. The
// relative path is among those left out.
TEST_F(FilePreviewTest, OnlyWebLinksOpenWhateverTheirCase)
{
    files.putFile(agent, u"links.md"_s,
        "[mail](mailto:a@b.example)\n\n[file](file:///etc/passwd)\n\n[here](docs/other.md)\n\n"
        "[shout](HTTPS://example.com/up)\n\n[plain](http://example.com/plain)\n",
        u"text/markdown"_s);
    open();
    choose(u"links.md"_s);
    FilesMarkdown *drawn = markdown();
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->texts().size(), 5);
    for (ChatText *words : drawn->texts()) {
        SCOPED_TRACE(words->text().toStdString());
        // Has to succeed for links that do not open as well. Otherwise a click that missed would
        // look like a link that was held back.
        ASSERT_TRUE(clickLink(*words));
    }
    ASSERT_EQ(links->opened().size(), 2);
    // QUrl puts the scheme in lower case, so the address written with HTTPS in capitals compares
    // equal to this one.
    EXPECT_EQ(links->opened().at(0), QUrl(u"https://example.com/up"_s));
    EXPECT_EQ(links->opened().at(1), QUrl(u"http://example.com/plain"_s));
}

// The head stays the same while the content under it goes from code to placeholder bars to a
// refusal. The facts are missing as long as there is no preview to take them from.
TEST_F(FilePreviewTest, TheHeadShowsThePathAsWrittenOverPlaceholdersOrTheRefusal)
{
    files.putFile(agent, u"<b>odd</b>.txt"_s, "x\n");
    open(FilesRules::Place::folderHere(u"/home/person/work"_s));
    choose(u"<b>odd</b>.txt"_s);
    ASSERT_EQ(pane->content(), FilePreview::Content::code);
    // As plain text the label shows the tags in the name and does not read them as formatting.
    EXPECT_EQ(pane->pathLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(pane->pathLabel()->text(), u"<b>odd</b>.txt"_s);
    // A folder on this computer: nothing to download.
    EXPECT_FALSE(shownIn(*pane, pane->downloadButton()));

    // While the preview is read: the path, no facts, six still bars.
    files.setFault(FakeFilesArea::Fault::truncated());
    // Started but not awaited, so the test can look at the pane while the read is still under way.
    // The task is kept in a local until the test ends.
    QCoro::Task<void> reading = filesModel->session().select(u"other.txt"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->content(), FilePreview::Content::placeholder);
    EXPECT_EQ(pane->head()->props().path, u"other.txt"_s);
    EXPECT_TRUE(pane->head()->props().meta.isEmpty());
    EXPECT_EQ(pane->contentWidget()->findChildren<Skeleton *>().size(), 6);

    // Refused: the code's sentence under the same head, still without facts.
    ASSERT_TRUE(spinFor([&] { return filesModel->session().preview().failure().has_value(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->content(), FilePreview::Content::refusal);
    auto *sentence = qobject_cast<FilesPaneSentence *>(pane->contentWidget());
    ASSERT_NE(sentence, nullptr);
    EXPECT_EQ(sentence->words()->text(), FilesPaneSentence::sentence(*filesModel->session().preview().failure()));
    EXPECT_TRUE(pane->head()->props().meta.isEmpty());
}

} // namespace

namespace {

// Draws four kinds of file at two widths and checks that each gives the expected content and an
// image. Some lines are written too long for the narrow pane on purpose, so that wrapping and
// cutting off are part of the drawing.
TEST_F(FilePreviewTest, RendersEachKindOfFileNarrowAndWide)
{
    files.putFile(agent, u"README.md"_s,
        "# Builder\n\nIt builds *things* with `make`, and **fast**. See [the guide](https://example.com/guide) "
        "for ~~old~~ new steps, written so that the paragraph wraps over more than one line.\n\n"
        "## Steps\n\n1. Install it\n2. Run it\n\n- one thing\n- another\n\n> A quote, kept short.\n\n"
        "```\nmake -j3 && ./build/run --with-a-rather-long-flag-that-passes-the-edge-of-a-narrow-pane\n```\n\n"
        "---\n\nThe end.\n",
        u"text/markdown"_s);
    files.putFile(agent, u"src/main.cpp"_s,
        "#include <vector>\n\n// Sums the values.\nstatic int total(const std::vector<int> &values)\n{\n"
        "    int sum = 0; /* a very long trailing comment that runs past the right edge of a narrow pane */\n"
        "    for (int value : values)\n        sum += value;\n    return sum;\n}\n",
        u"text/x-c++src"_s);
    // The picture is put with its type and its size in pixels, matching the PNG made here.
    files.putFile(agent, u"logo.png"_s, previewPicture(160, 100), u"image/png"_s, QSize(160, 100));
    // Bytes under a general binary type, for which the pane shows no preview.
    files.putFile(agent, u"blob.bin"_s, QByteArray(64, '\x01'), u"application/octet-stream"_s);
    open();
    const struct
    {
        QString name;
        QString path;
        FilePreview::Content content;
    } shots[] = {
        { u"markdown"_s, u"README.md"_s, FilePreview::Content::markdown },
        { u"code"_s, u"src/main.cpp"_s, FilePreview::Content::code },
        { u"image"_s, u"logo.png"_s, FilePreview::Content::image },
        { u"no-preview"_s, u"blob.bin"_s, FilePreview::Content::noPreview },
    };
    // The pane beside the 360-point tree in a window 820 wide, and in a wide one.
    for (const int width : { 460, 920 }) {
        for (const auto &shot : shots) {
            SCOPED_TRACE(shot.name.toStdString());
            RenderSheet sheet(u"file-preview-%1-%2"_s.arg(shot.name).arg(width));
            // A new pane for each shot over the one session, which the pane made by open() follows
            // too.
            auto *shown = new FilePreview({ .model = filesModel.get(),
                .place = FilesRules::Place::copy(),
                .agentName = u"Builder"_s,
                .links = links });
            shown->setFixedSize(width, 420);
            sheet.add(shot.path, shown);
            runTask(filesModel->session().select(shot.path));
            QCoreApplication::processEvents();
            // Checked before rendering, so a wrong kind of content is told apart from a drawing
            // that failed.
            EXPECT_EQ(shown->content(), shot.content);
            // Laid out once at its width, as a window would before it paints.
            static_cast<void>(sheet.render(Appearance::light, 1));
            QCoreApplication::processEvents();
            // Checks that an image came out, not what is in it.
            EXPECT_FALSE(sheet.renderAll().isNull());
        }
    }
}

} // namespace
