/*
 * Feeds short markdown texts to a SkillMarkdown view and compares what it makes of them with the
 * expected split into front matter and body. The front matter is read back from the labels in
 * frontLines(), the body from the blocks in body()->props(), which skillMarkdownWords flattens to
 * plain text. The last test draws the view on a sheet and looks for its words there instead.
 */
#include "Shell/Marketplace/Skills/SkillMarkdown.h"

#include "Shell/Chat/Markdown/ChatMarkdownView.h"
#include "Shell/Chat/Markdown/ChatText.h"

#include "Support/RenderSheet.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The words of the headings and paragraphs, one block a line.
QString skillMarkdownWords(const QList<ChatMarkdown::Block> &blocks)
{
    // Blocks of other kinds, such as lists and rules, add no line at all, so an empty result does
    // not prove that the body is empty.
    QStringList lines;
    for (const ChatMarkdown::Block &block : blocks) {
        if (const auto *heading = std::get_if<ChatMarkdown::Heading>(&block.value))
            lines.append(ChatMarkdown::plainText(heading->spans));
        else if (const auto *paragraph = std::get_if<ChatMarkdown::Paragraph>(&block.value))
            lines.append(ChatMarkdown::plainText(paragraph->spans));
    }
    return lines.join(u'\n');
}

} // namespace

TEST(SkillMarkdownTest, FrontMatterLinesComeInOrderAndTheBodyFollowsWithoutThem)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList lines;
        // What the body's words read.
        QString words;
    };
    // Only a `---` on the first line with a second one to close it makes front matter. In the
    // "never closed" case the key line therefore stays in the body, while the opening marker
    // leaves no words because the helper skips what is neither heading nor paragraph.
    const QList<Case> cases {
        { "front matter", u"---\nname: pdf\ndescription: Reads PDFs.\n---\n# PDF\n\nBody."_s,
            { u"name  pdf"_s, u"description  Reads PDFs."_s }, u"PDF\nBody."_s },
        { "no front matter", u"# PDF\n\nBody."_s, {}, u"PDF\nBody."_s },
        { "first line is not the marker", u"intro\n\nname: pdf\n---\n"_s, {}, u"intro\nname: pdf"_s },
        { "never closed", u"---\nname: pdf\n# PDF"_s, {}, u"name: pdf\nPDF"_s },
        { "an empty front matter", u"---\n---\n# Only body"_s, {}, u"Only body"_s },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        SkillMarkdown view({ .text = test.text });
        QStringList lines;
        for (const ChatText *line : view.frontLines())
            lines.append(line->text());
        EXPECT_EQ(lines, test.lines);
        EXPECT_EQ(skillMarkdownWords(view.body()->props().blocks), test.words);
    }
    // Counts blocks rather than words, since the helper would also read a body of skipped blocks
    // as empty.
    EXPECT_EQ(SkillMarkdown({ .text = QString() }).body()->props().blocks.size(), 0);
}

TEST(SkillMarkdownTest, TheSameTextIsLeftAloneAndANewOneReplacesTheLines)
{
    SkillMarkdown view({ .text = u"---\nname: a\n---\nx"_s });
    ASSERT_EQ(view.frontLines().size(), 1);
    const ChatText *line = view.frontLines().first();
    view.setProps({ .text = u"---\nname: a\n---\nx"_s });
    ASSERT_EQ(view.frontLines().size(), 1);
    // Compares pointers, not texts: a label rebuilt with the same words would pass a text check.
    EXPECT_EQ(view.frontLines().first(), line);
    view.setProps({ .text = u"plain"_s });
    EXPECT_TRUE(view.frontLines().isEmpty());
}

TEST(SkillMarkdownTest, Renders)
{
    RenderSheet sheet(u"skill-markdown"_s);
    auto *view = new SkillMarkdown({ .text = u"---\nname: pdf\ndescription: Reads and fills PDF forms, and a "
                                             u"longer line that wraps over more than one line here.\n---\n# PDF\n\n"
                                             u"Use this skill when the person hands you a PDF.\n\n- Read it\n- Fill it\n"_s });
    // The fixed width is what makes the long description wrap.
    view->setFixedWidth(420);
    sheet.add(u"front-matter"_s, view);
    sheet.renderChecked();
    EXPECT_TRUE(showsText(sheet.page(), u"Use this skill when the person hands you a PDF."_s));
    EXPECT_FALSE(showsText(sheet.page(), u"---"_s));
}
