/*
 * Puts each result of PlainToolTip::of through the rich-or-plain choice a tooltip makes and checks
 * that the words shown are the words given.
 */
#include "Shell/Agent/PlainToolTip.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(PlainToolTipTest, TextThatLooksLikeMarkupShowsAsWritten)
{
    for (const QString &text :
        { u"<b>Studio</b> isn’t answering. Restart when it’s back."_s,
            u"<img src=x> & <a href=\"https://example.com\">here</a>"_s, u"Stops the move; it stays where it was"_s }) {
        SCOPED_TRACE(text.toStdString());
        const QString tip = PlainToolTip::of(text);
        // What a tooltip shows: rich text is rendered, anything else taken as it is.
        QTextDocument shown;
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        EXPECT_EQ(shown.toPlainText(), text);
    }
    // Plain words with nothing like markup in them come back unchanged, with no wrapping added.
    EXPECT_EQ(PlainToolTip::of(u"Show on board"_s), u"Show on board"_s);
}
