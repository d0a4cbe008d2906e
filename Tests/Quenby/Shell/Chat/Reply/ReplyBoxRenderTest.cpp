/*
 * Draws the reply box in eight typical situations per sheet and renders the sheets for three
 * conversation styles at two widths. Each test hands a style to renderLayout, which builds a
 * RenderSheet per width and has cellBox seed a store and add a box for each cell. The event loop
 * then turns before the final render, because the fields settle their heights in it.
 */
#include "Shell/Chat/Reply/ReplyBox.h"

#include "Quenby/Shell/Chat/ReplyBoxFixture.h"
#include "Support/RenderSheet.h"

#include <QTextCursor>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The reply box as a person sees it, in each layout, light and dark, narrow and wide, for
// looking at (LARKWELL_RENDER_DIR writes the PNGs).
class ReplyBoxRenderTest : public test::ReplyBoxFixture
{
protected:
    // One situation to draw. The table in renderLayout fills it by position, so a new or moved
    // field shifts the meaning of the rows there; fields left out keep their defaults, such as
    // connected being true.
    struct Cell
    {
        QString caption;
        QList<QByteArray> lines;
        QString draft;
        QStringList queued;
        QStringList handed;
        std::optional<QString> failure;
        std::optional<double> listening;
        bool connected = true;
        bool focused = false;
        bool micHovered = false;
    };

    QWidget *cellBox(test::RenderSheet &sheet, const ConversationStyle &style, const Cell &cell, int width)
    {
        // The counter gives each cell its own key suffix, "-1", "-2" and so on, and it has to
        // change before seed runs. It keeps counting across both widths, so the wide sheet starts
        // at "-9".
        keySuffix = u"-"_s + QString::number(++m_cells);
        std::shared_ptr<ConversationStore> made = seed(cell.lines, cell.connected);
        made->seedHanded(cell.handed);
        made->seedQueued(cell.queued);
        made->setDraft(cell.draft);
        made->setSendFailure(cell.failure);
        auto *made_box = new ReplyBox({ .store = made,
            .style = style,
            .agentName = u"Builder"_s,
            .running = true,
            .hint
            = ReplyBox::keys.toString() + u" \u00b7 running in the cloud, it keeps going when your computer sleeps"_s,
            .dictation = &dictation,
            .listeningSeed = cell.listening,
            .micHovered = cell.micHovered });
        made_box->setFixedWidth(width);
        if (cell.focused) {
            // Focus is written into the box's state and not requested from the window, so the
            // focused look can be drawn in a sheet full of boxes. The state is copied first to
            // keep its other fields.
            ReplyBox::State state = made_box->state();
            state.focused = true;
            made_box->setState(state);
        }
        return sheet.add(cell.caption, made_box);
    }

    int m_cells = 0;

    void renderLayout(const QString &name, const ConversationStyle &style)
    {
        const QList<std::pair<QString, QString>> commands { { u"compact"_s, u"Shrink the conversation to a summary"_s },
            { u"clear"_s, u"Start a new conversation"_s }, { u"cost"_s, u"Show what this session cost"_s },
            { u"config"_s, u"Open the settings"_s }, { u"context"_s, u"How full the context window is"_s } };
        const QByteArray idle = stateLine({ .commands = commands });
        const QByteArray running = stateLine({ .turn = u"running"_s });
        // The two state lines differ in the turn: the idle one also offers the commands, so "/c"
        // has a list to open, while the running one lets the queued and handed rows appear.
        const Cell cells[] = {
            { u"empty"_s, { idle } },
            { u"microphone hovered"_s, { idle }, {}, {}, {}, {}, {}, true, false, true },
            { u"typed, focused"_s, { idle }, u"Please look at the failing test in\nTests/Board and tell me why"_s, {},
                {}, {}, {}, true, true },
            { u"commands"_s, { idle }, u"/c"_s },
            { u"turn running, queued"_s, { running }, {},
                { u"Then update the changelog"_s, u"And run the linter"_s, u"Finally open a pull request"_s },
                { u"Use the staging database"_s } },
            { u"failure"_s, { idle }, u"hello"_s, {}, {},
                u"Not sent: this computer isn\u2019t connected right now. It reconnects on its own; try again in a moment."_s },
            { u"listening 0.6, still 0.4"_s, { idle }, u"Dictated so far"_s, {}, {}, {}, 0.6 },
            { u"held by the terminal"_s, { stateLine({ .holder = u"terminal"_s }) } },
        };
        // The width is part of the sheet's name, as in "reply-box-card-narrow", so the two sheets
        // of a style stay apart.
        for (const auto &[suffix, width] : { std::pair { u"narrow"_s, 320 }, std::pair { u"wide"_s, 720 } }) {
            test::RenderSheet sheet(u"reply-box-"_s + name + u'-' + suffix, 1, 10);
            for (const Cell &cell : cells)
                cellBox(sheet, style, cell, width);
            // One pass with the event loop turning, so each field's measured height is in.
            Q_UNUSED(sheet.render(Appearance::light, 1));
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
            const QImage image = sheet.renderAll();
            // The assertion covers only that a picture came out; how it looks is for the eye.
            EXPECT_FALSE(image.isNull());
        }
    }
};

TEST_F(ReplyBoxRenderTest, PageLayout)
{
    renderLayout(u"page"_s, ConversationStyle::page());
}

TEST_F(ReplyBoxRenderTest, CardLayout)
{
    renderLayout(u"card"_s, ConversationStyle::card(1));
}

TEST_F(ReplyBoxRenderTest, PlainLayout)
{
    renderLayout(u"plain"_s, ConversationStyle::render());
}

} // namespace
} // namespace quenby
