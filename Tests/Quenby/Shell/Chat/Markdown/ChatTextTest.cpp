#include "Shell/Chat/Markdown/ChatText.h"

#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"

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
#include <tuple>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

ChatText::Props chatTextProps(const QList<ChatMarkdown::Span> &spans, std::function<void(const QUrl &)> open = {})
{
    return { .runs = ChatInline::text(spans, 15, QFont::Normal, false), .openLink = std::move(open) };
}

// The middle of the character at `position` in `text`, in the widget's coordinates.
QPoint chatTextPoint(const ChatText &text, int position)
{
    const QTextDocument &document = text.document();
    const QTextBlock block = document.findBlock(position);
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    const qreal x = line.cursorToX(position - block.position());
    const QRectF frame = document.documentLayout()->blockBoundingRect(block);
    return QPoint(int(x + 3 + text.props().padding.left()),
        int(frame.top() + line.y() + line.height() / 2 + text.props().padding.top()));
}

} // namespace

TEST(ChatTextTest, AClickOnALinkHandsOnItsAddressAndADragSelectsInstead)
{
    QList<QUrl> opened;
    const QUrl address(u"https://larkwell.example/pr/12"_s);
    ChatText text(
        chatTextProps({ ChatMarkdown::Span(u"See "_s, {}), ChatMarkdown::Span(u"the pull request"_s, {}, address),
                          ChatMarkdown::Span(u" now."_s, {}) },
            [&opened](const QUrl &link) { opened.append(link); }));
    layOut(text, 400);
    const QPoint onLink = chatTextPoint(text, 6);
    EXPECT_EQ(text.linkAt(onLink), address);
    EXPECT_EQ(text.linkAt(chatTextPoint(text, 1)), std::nullopt);

    QTest::mouseClick(&text, Qt::LeftButton, {}, onLink);
    EXPECT_EQ(opened, QList<QUrl> { address });
    QTest::mouseClick(&text, Qt::LeftButton, {}, chatTextPoint(text, 1));
    EXPECT_EQ(opened.size(), 1);

    // Pressed on the link and dragged to the end: a selection, no open.
    QTest::mousePress(&text, Qt::LeftButton, {}, onLink);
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
    text.select(6, 17);
    EXPECT_EQ(text.selectedText(), u"line\nsecond"_s);
    QGuiApplication::clipboard()->setText(u"before"_s);
    text.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"line\nsecond"_s);
    text.clearSelection();
    text.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"line\nsecond"_s) << "nothing selected leaves it alone";
    text.setFocus();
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

    text.setProps(chatTextProps({ ChatMarkdown::Span(u"The cart page"_s, {}) }));
    text.setProps(chatTextProps({ ChatMarkdown::Span(u"The cart page "_s, {}),
        ChatMarkdown::Span(u"adds"_s, ChatMarkdown::Span::Style::bold) }));
    EXPECT_EQ(text.text(), u"The cart page adds"_s);
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes.at(0), std::make_tuple(9, 0, 4));
    EXPECT_EQ(changes.at(1), std::make_tuple(13, 0, 1));
    EXPECT_EQ(changes.at(2), std::make_tuple(14, 0, 4));

    // Anything else (a style that changed under shown text) is built afresh.
    changes.clear();
    text.setProps(chatTextProps({ ChatMarkdown::Span(u"The cart page adds"_s, ChatMarkdown::Span::Style::italic) }));
    EXPECT_EQ(text.text(), u"The cart page adds"_s);
    EXPECT_TRUE(std::any_of(changes.cbegin(), changes.cend(), [](const auto &change) {
        return std::get<1>(change) >= 18;
    })) << "the shown text was removed";
    // The same props again change nothing.
    changes.clear();
    text.setProps(chatTextProps({ ChatMarkdown::Span(u"The cart page adds"_s, ChatMarkdown::Span::Style::italic) }));
    EXPECT_TRUE(changes.isEmpty());
}

TEST(ChatTextTest, WrapsToTheWidthAndRecoloursForTheAppearance)
{
    WorkspaceFont::registerUnbundled();
    ChatText text(chatTextProps({ ChatMarkdown::Span(u"word "_s.repeated(40), {}) }));
    EXPECT_TRUE(text.hasHeightForWidth());
    EXPECT_GT(text.heightForWidth(120), 4 * text.heightForWidth(2000));
    ChatText code(
        { .runs = { ChatInline::plain(u"a long line that never wraps"_s, WorkspaceFont::mono(13)) }, .wraps = false });
    EXPECT_FALSE(code.hasHeightForWidth());
    EXPECT_EQ(code.minimumSizeHint(), code.sizeHint());

    ChatText solid({ .runs = { ChatInline::plain(u"■■■■"_s, WorkspaceFont::font(24)) } });
    layOut(solid, 200);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const QImage image = picture(solid, WorkspaceTheme::background());
        const QPoint inside = chatTextPoint(solid, 1);
        EXPECT_TRUE(sameColor(image.pixelColor(inside), WorkspaceTheme::ink(), 12))
            << int(appearance) << image.pixelColor(inside).name().toStdString();
    }
}
