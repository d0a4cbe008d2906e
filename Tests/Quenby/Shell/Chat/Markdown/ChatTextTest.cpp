/*
 * Checks the selectable text widget behind chat replies: how runs reach its document, how links,
 * selection and copying respond to input, and how it wraps and takes its colours. Much of it is
 * about updates. Text that merely grows must be appended, a changed style must rebuild the
 * document, and both must end in the same fragments as a text built at once. The tests record the
 * document's change signals to see which path was taken. They lay the widget out before using
 * mouse points or counting edits, since both depend on a finished layout.
 */
#include "Shell/Chat/Markdown/ChatText.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Support/WidgetProbe.h"
#include "Quenby/Shell/Chat/Markdown/ChatTextProbe.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <tuple>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Body text at size 15 in regular weight. Without `open` the link handler is an empty function.
ChatText::Props chatTextProps(const QList<ChatMarkdown::Span> &spans, std::function<void(const QUrl &)> open = {})
{
    return { .runs = ChatInline::text(spans, 15, QFont::Normal, false), .openLink = std::move(open) };
}

using ChatTextStyle = ChatMarkdown::Span::Style;

const QUrl chatTextAddress(u"https://larkwell.example/pr/12"_s);

// A paragraph in every inline style, with a line feed inside a run (a second block), drawn in
// the secondary colour with line spacing, as a reply's paragraph is.
ChatText::Props chatTextMixedProps()
{
    // Fourteen spans, 91 characters in all. The neighbours differ in format, so none of them merge
    // in the document, and the span with the line feed is split over two blocks, which makes
    // fifteen fragments.
    const QList<ChatMarkdown::Span> spans {
        ChatMarkdown::Span(u"Rounds "_s, {}),
        ChatMarkdown::Span(u"once"_s, ChatTextStyle::bold),
        ChatMarkdown::Span(u" at "_s, {}),
        ChatMarkdown::Span(u"the end"_s, ChatTextStyle::italic),
        ChatMarkdown::Span(u"; "_s, {}),
        ChatMarkdown::Span(u"total()"_s, ChatTextStyle::code),
        ChatMarkdown::Span(u" and "_s, {}),
        ChatMarkdown::Span(u"round()"_s, ChatTextStyle::of({ ChatTextStyle::code, ChatTextStyle::bold })),
        ChatMarkdown::Span(u" in "_s, {}),
        ChatMarkdown::Span(u"the pull request"_s, {}, chatTextAddress),
        ChatMarkdown::Span(u", the helper "_s, {}),
        ChatMarkdown::Span(u"gone"_s, ChatTextStyle::strike),
        ChatMarkdown::Span(u".\nThen "_s, {}),
        ChatMarkdown::Span(u"both"_s, ChatTextStyle::of({ ChatTextStyle::bold, ChatTextStyle::italic })),
    };
    return { .runs = ChatInline::text(spans, 15, QFont::Normal, false),
        .color = WorkspaceTheme::Token::secondary,
        .lineSpacing = 3.0 };
}

// `props` cut after its first `characters` characters, the last run kept in part: what a
// streaming reply shows on its way to `props`.
ChatText::Props chatTextPrefix(ChatText::Props props, qsizetype characters)
{
    // With 10 characters, "Rounds " is taken whole and leaves 3, so "once" gives "onc". The count
    // then falls to -1 and the loop stops.
    QList<ChatInline::Run> runs;
    for (const ChatInline::Run &run : std::as_const(props.runs)) {
        if (characters <= 0)
            break;
        runs.append({ run.text.left(characters), run.format });
        characters -= run.text.size();
    }
    props.runs = std::move(runs);
    return props;
}

// One stretch of equally formatted characters as the document holds it, with the number of the
// block it lies in.
struct ChatTextFragment
{
    int block = 0;
    QString text;
    QTextCharFormat format;
};

// Walks the blocks in order and the fragments within them. A block break belongs to no fragment,
// so the line feed shows up as a higher block number and not in the text.
QList<ChatTextFragment> chatTextFragments(const QTextDocument &document)
{
    QList<ChatTextFragment> fragments;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            fragments.append({ block.blockNumber(), it.fragment().text(), it.fragment().charFormat() });
    }
    return fragments;
}

// What each piece of the mixed paragraph must look like, checked on the document `text`
// shows, in the colours of the appearance in force.
void expectChatTextMixed(const ChatText &text)
{
    // An empty `ground` means that no background may be drawn, and an empty `link` that the
    // fragment may carry no address.
    struct Expected
    {
        int block;
        QString text;
        bool mono;
        bool bold;
        bool italic;
        bool strike;
        bool underline;
        WorkspaceTheme::Token ink;
        std::optional<WorkspaceTheme::Token> ground;
        std::optional<QUrl> link;
    };
    using Token = WorkspaceTheme::Token;
    const QList<Expected> expected {
        { 0, u"Rounds "_s, false, false, false, false, false, Token::secondary, {}, {} },
        { 0, u"once"_s, false, true, false, false, false, Token::secondary, {}, {} },
        { 0, u" at "_s, false, false, false, false, false, Token::secondary, {}, {} },
        { 0, u"the end"_s, false, false, true, false, false, Token::secondary, {}, {} },
        { 0, u"; "_s, false, false, false, false, false, Token::secondary, {}, {} },
        { 0, u"total()"_s, true, false, false, false, false, Token::secondary, Token::well, {} },
        { 0, u" and "_s, false, false, false, false, false, Token::secondary, {}, {} },
        { 0, u"round()"_s, true, true, false, false, false, Token::secondary, Token::well, {} },
        { 0, u" in "_s, false, false, false, false, false, Token::secondary, {}, {} },
        { 0, u"the pull request"_s, false, false, false, false, true, Token::accent, {}, chatTextAddress },
        { 0, u", the helper "_s, false, false, false, false, false, Token::secondary, {}, {} },
        { 0, u"gone"_s, false, false, false, true, false, Token::secondary, {}, {} },
        { 0, u"."_s, false, false, false, false, false, Token::secondary, {}, {} },
        { 1, u"Then "_s, false, false, false, false, false, Token::secondary, {}, {} },
        { 1, u"both"_s, false, true, true, false, false, Token::secondary, {}, {} },
    };
    const QList<ChatTextFragment> fragments = chatTextFragments(text.document());
    // A fatal failure leaves this helper but not the test that called it. It also keeps the loop
    // below from indexing past the fragments.
    ASSERT_EQ(fragments.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Expected &want = expected.at(i);
        const ChatTextFragment &got = fragments.at(i);
        SCOPED_TRACE(want.text.toStdString());
        EXPECT_EQ(got.block, want.block);
        EXPECT_EQ(got.text, want.text);
        const QFont font = got.format.font();
        EXPECT_EQ(font.family() == WorkspaceFont::monoFamily, want.mono) << font.family().toStdString();
        // Anything heavier than regular counts as bold here. The exact weight is compared further
        // down, with the whole format.
        EXPECT_EQ(font.weight() > QFont::Normal, want.bold);
        EXPECT_EQ(font.italic(), want.italic);
        EXPECT_EQ(got.format.fontStrikeOut(), want.strike);
        EXPECT_EQ(got.format.fontUnderline(), want.underline);
        EXPECT_EQ(got.format.foreground().color(), WorkspaceTheme::color(want.ink));
        if (want.ground)
            EXPECT_EQ(got.format.background().color(), WorkspaceTheme::color(*want.ground));
        else
            EXPECT_EQ(got.format.background().style(), Qt::NoBrush);
        // A missing property becomes an empty optional, so a link where none belongs fails just as
        // a lost or wrong address does.
        const QVariant link = got.format.property(ChatInline::link);
        EXPECT_EQ(link.isValid() ? std::optional<QUrl>(link.toUrl()) : std::nullopt, want.link);
    }
    // The run's own format and nothing besides, so one drawn any other way cannot pass.
    const QList<ChatInline::Run> runs = chatTextMixedProps().runs;
    // Maps the fifteen fragments to the fourteen runs. Run 12, ".\nThen ", appears twice because
    // its line feed splits it into "." and "Then ".
    const QList<qsizetype> runOfFragment { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 13 };
    for (qsizetype i = 0; i < fragments.size() && i < runOfFragment.size(); ++i) {
        // Runs name their colours by token, and the document holds the actual colours beside those
        // tokens. The expected format is therefore the run's own with its tokens resolved for the
        // current appearance. A run without a colour token takes the paragraph's secondary colour.
        QTextCharFormat drawn = runs.at(runOfFragment.at(i)).format;
        const QVariant token = drawn.property(ChatInline::colorToken);
        drawn.setForeground(WorkspaceTheme::color(token.isValid() ? Token(token.toInt()) : Token::secondary));
        const QVariant ground = drawn.property(ChatInline::backgroundToken);
        if (ground.isValid())
            drawn.setBackground(WorkspaceTheme::color(Token(ground.toInt())));
        EXPECT_EQ(fragments.at(i).format, drawn) << fragments.at(i).text.toStdString();
    }
    // The line after the line feed keeps the paragraph's spacing and alignment, and an empty
    // line there would take the height of the run it began in.
    ASSERT_EQ(text.document().blockCount(), 2);
    for (QTextBlock block = text.document().begin(); block.isValid(); block = block.next()) {
        // The value 3.0 means little without its type: as a line distance it adds 3 pixels between
        // lines, while other types would read it as a percentage or a full height.
        EXPECT_EQ(block.blockFormat().lineHeight(), 3.0);
        EXPECT_EQ(block.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
        EXPECT_EQ(block.blockFormat().alignment(), Qt::AlignLeft);
    }
    // The second block began inside run 12, so its own character format has that run's regular
    // font and not the bold italic of "both", which ends the block.
    EXPECT_EQ(text.document().lastBlock().charFormat().font(), runs.at(12).format.font());
}

} // namespace

TEST(ChatTextTest, AMixedParagraphKeepsEveryRunsTextAndFormatHoweverItArrives)
{
    WorkspaceFont::registerUnbundled();
    const ChatText::Props mixed = chatTextMixedProps();
    {
        SCOPED_TRACE("built at once");
        ChatText text(mixed);
        expectChatTextMixed(text);
    }
    {
        SCOPED_TRACE("restyled while laid out");
        // Shares its first seven characters, "Rounds ", with the mixed paragraph but in italic.
        // The format differs from the start, so nothing shown can be kept and the text has to be
        // replaced.
        ChatText text(chatTextProps({ ChatMarkdown::Span(u"Rounds twice"_s, ChatTextStyle::italic) }));
        layOut(text, 400);
        text.setProps(mixed);
        expectChatTextMixed(text);
    }
    {
        SCOPED_TRACE("streamed five characters at a time");
        ChatText text(chatTextPrefix(mixed, 5));
        layOut(text, 400);
        const qsizetype length = std::accumulate(mixed.runs.cbegin(), mixed.runs.cend(), qsizetype(0),
            [](qsizetype sum, const ChatInline::Run &run) { return sum + run.text.size(); });
        // Going on to `length + 5` makes the last step reach the end. With 91 characters the steps
        // run 10, 15, up to 95; stopping below 91 would end at 90 and leave "both" without its
        // last letter. Most steps cut a run in the middle, so its next part must join what is
        // already shown.
        for (qsizetype shown = 10; shown < length + 5; shown += 5)
            text.setProps(chatTextPrefix(mixed, shown));
        expectChatTextMixed(text);
    }
    {
        SCOPED_TRACE("recoloured for the dark appearance");
        const ScopedAppearance light(Appearance::light);
        ChatText text(mixed);
        layOut(text, 400);
        // Declared inside the scope of the light one, so the text is built and laid out in light
        // colours and then checked while dark is in force.
        const ScopedAppearance dark(Appearance::dark);
        // Painting gives the widget the occasion to take up the new colours before the document is
        // read. The image itself isn't needed.
        std::ignore = picture(text);
        expectChatTextMixed(text);
    }
}

TEST(ChatTextTest, ALaidOutParagraphTakesAllItsRunsInOneEdit)
{
    // Qt lays a laid-out document's block out again after every edit, so a paragraph taken
    // one edit a run costs its length times its runs.
    ChatText text(chatTextProps({ ChatMarkdown::Span(u"Rounds twice"_s, ChatTextStyle::italic) }));
    layOut(text, 400);
    QList<std::tuple<int, int, int>> changes;
    // The signal gives the position, the characters removed and the characters added. It is
    // connected after layout so that the edits of the first text aren't recorded.
    QObject::connect(&text.document(), &QTextDocument::contentsChange, [&changes](int at, int removed, int added) {
        changes.append({ at, removed, added });
    });
    text.setProps(chatTextMixedProps());
    const int length = int(text.text().size());
    // A pure format change reports as many characters added as removed. One more is tolerated, so
    // an edit counts as adding when it grows the text by at least two characters.
    const qsizetype adding = std::count_if(changes.cbegin(), changes.cend(),
        [](const auto &change) { return std::get<2>(change) > std::get<1>(change) + 1; });
    EXPECT_EQ(adding, 1);
    // The growth must reach the full 91 characters from position 0. Twelve old characters swapped
    // for 91 in one reported change would grow the text by 79 and fail.
    EXPECT_TRUE(std::any_of(changes.cbegin(), changes.cend(), [length](const auto &change) {
        return std::get<0>(change) == 0 && std::get<2>(change) - std::get<1>(change) >= length;
    })) << "one change adds the whole text";
}

TEST(ChatTextTest, AClickOnALinkHandsOnItsAddressAndADragSelectsInstead)
{
    // Declared before the text because the link handler holds a reference to it.
    QList<QUrl> opened;
    const QUrl address(u"https://larkwell.example/pr/12"_s);
    ChatText text(
        chatTextProps({ ChatMarkdown::Span(u"See "_s, {}), ChatMarkdown::Span(u"the pull request"_s, {}, address),
                          ChatMarkdown::Span(u" now."_s, {}) },
            [&opened](const QUrl &link) { opened.append(link); }));
    layOut(text, 400);
    // "See " fills positions 0 to 3 and the link 4 to 19, so 6 lies inside the link, 1 before it
    // and 22 in " now." after it.
    const QPoint onLink = chatTextPoint(text, 6);
    EXPECT_EQ(text.linkAt(onLink), address);
    EXPECT_EQ(text.linkAt(chatTextPoint(text, 1)), std::nullopt);

    QTest::mouseClick(&text, Qt::LeftButton, {}, onLink);
    EXPECT_EQ(opened, QList<QUrl> { address });
    QTest::mouseClick(&text, Qt::LeftButton, {}, chatTextPoint(text, 1));
    // Still one: a click on plain words calls no handler.
    EXPECT_EQ(opened.size(), 1);

    // Pressed on the link and dragged to the end: a selection, no open.
    QTest::mousePress(&text, Qt::LeftButton, {}, onLink);
    // The move between press and release is what makes this a drag. The press alone is the same as
    // that of the click above.
    QTest::mouseMove(&text, chatTextPoint(text, 22));
    QTest::mouseRelease(&text, Qt::LeftButton, {}, chatTextPoint(text, 22));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(text.selectedText().isEmpty());
}

TEST(ChatTextTest, SelectionCopiesPlainText)
{
    ChatText text(chatTextProps({ ChatMarkdown::Span(u"first line\nsecond "_s, {}),
        ChatMarkdown::Span(u"bold"_s, ChatMarkdown::Span::Style::bold) }));
    EXPECT_EQ(text.text(), u"first line\nsecond bold"_s);
    // The end is exclusive: 6 is the "l" of "line" and 17 the space after "second". The range
    // crosses a block break, which Qt's own cursor reports as a paragraph separator, but it must
    // come out as a line feed.
    text.select(6, 17);
    EXPECT_EQ(text.selectedText(), u"line\nsecond"_s);
    // A known value first, so that a copy that does nothing can't pass on what the clipboard held
    // before.
    QGuiApplication::clipboard()->setText(u"before"_s);
    text.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"line\nsecond"_s);
    text.clearSelection();
    text.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"line\nsecond"_s) << "nothing selected leaves it alone";
    text.setFocus();
    // The clipboard still holds the earlier part, so the full text can get there only through
    // these two shortcuts.
    QTest::keyClick(&text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"first line\nsecond bold"_s);
}

TEST(ChatTextTest, ALongerTextWithTheSamePrefixIsAppended)
{
    ChatText text(chatTextProps({ ChatMarkdown::Span(u"The cart "_s, {}) }));
    layOut(text, 400); // laid out once, as on screen: the document reports its edits from then on
    QList<std::tuple<int, int, int>> changes;
    QObject::connect(&text.document(), &QTextDocument::contentsChange, [&changes](int at, int removed, int added) {
        changes.append({ at, removed, added });
    });

    // The shown text has 9 characters and the new one 13 with the same start and format, so "page"
    // goes in at 9: nothing removed, 4 added.
    text.setProps(chatTextProps({ ChatMarkdown::Span(u"The cart page"_s, {}) }));
    // Here the last run gains a space and a second run follows: 1 and 4 characters, recorded as a
    // single change of 5 at position 13.
    text.setProps(chatTextProps({ ChatMarkdown::Span(u"The cart page "_s, {}),
        ChatMarkdown::Span(u"adds"_s, ChatMarkdown::Span::Style::bold) }));
    EXPECT_EQ(text.text(), u"The cart page adds"_s);
    // The end of the last run and the new run arrive as one edit.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.at(0), std::make_tuple(9, 0, 4));
    EXPECT_EQ(changes.at(1), std::make_tuple(13, 0, 5));

    // Anything else (a style that changed under shown text) is built afresh.
    changes.clear();
    // The same 18 characters, now all italic. Equal text isn't enough to append to, as the formats
    // of what is shown must match too. At least 18 are expected to be removed, which leaves room
    // for Qt to count the block's end as well.
    text.setProps(chatTextProps({ ChatMarkdown::Span(u"The cart page adds"_s, ChatMarkdown::Span::Style::italic) }));
    EXPECT_EQ(text.text(), u"The cart page adds"_s);
    EXPECT_TRUE(std::any_of(changes.cbegin(), changes.cend(), [](const auto &change) {
        return std::get<1>(change) >= 18;
    })) << "the shown text was removed";
    // The same props again change nothing.
    changes.clear();
    // Equal props must leave the document untouched, without even a format edit.
    text.setProps(chatTextProps({ ChatMarkdown::Span(u"The cart page adds"_s, ChatMarkdown::Span::Style::italic) }));
    EXPECT_TRUE(changes.isEmpty());
}

TEST(ChatTextTest, WrapsToTheWidthAndRecoloursForTheAppearance)
{
    WorkspaceFont::registerUnbundled();
    ChatText text(chatTextProps({ ChatMarkdown::Span(u"word "_s.repeated(40), {}) }));
    EXPECT_TRUE(text.hasHeightForWidth());
    // Compares two widths of the same text instead of fixed pixel heights, which would depend on
    // the font's metrics.
    EXPECT_GT(text.heightForWidth(120), 4 * text.heightForWidth(2000));
    ChatText code(
        { .runs = { ChatInline::plain(u"a long line that never wraps"_s, WorkspaceFont::mono(13)) }, .wraps = false });
    EXPECT_FALSE(code.hasHeightForWidth());
    // A text that doesn't wrap can't give up width, so its minimum is its full natural size.
    EXPECT_EQ(code.minimumSizeHint(), code.sizeHint());

    // Solid squares, so that the sampled point lies in full ink and not on the blended edge of a
    // letter.
    ChatText solid({ .runs = { ChatInline::plain(u"■■■■"_s, WorkspaceFont::font(24)) } });
    layOut(solid, 200);
    // One widget is painted in both appearances without new props, so the colours must be looked
    // up again for the second picture.
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const QImage image = picture(solid, WorkspaceTheme::background());
        const QPoint inside = chatTextPoint(solid, 1);
        EXPECT_TRUE(sameColor(image.pixelColor(inside), WorkspaceTheme::ink(), 12))
            << int(appearance) << image.pixelColor(inside).name().toStdString();
    }
}
