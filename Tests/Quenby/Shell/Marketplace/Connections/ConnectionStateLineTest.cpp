/*
 * Checks the line that puts a connection's state into a mark, a sentence and an optional detail.
 * One table of cases gives the expected values for each state and also feeds the rendered sheets,
 * so a new row is both checked and drawn. The other tests measure the height of the one-line form
 * and read a pixel of the drawn mark to check its colour and position.
 */
#include "Shell/Marketplace/Connections/ConnectionStateLine.h"

#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KitDecoration.h"

#include "Support/RenderSheet.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

using StateLineState = Marketplace::ConnectionState;
using StateLineMark = ConnectionStateLine::Mark;
using StateLineColour = WorkspaceTheme::Token;

struct StateLineCase
{
    // Names the case in failures and is its caption in the sheets, where cells are found by it, so
    // it has to be unique.
    const char *label;
    StateLineState state;
    QString sentence;
    // Expected in the two-line form. The one-line form drops it.
    std::optional<QString> detail;
    StateLineMark mark;
};

// The waiting sentence contains the server's title, so the tests that use this table have to pass
// Linear as the name.
QList<StateLineCase> stateLineCases()
{
    return {
        { "needs a key", StateLineState::needsKey(u"LINEAR_API_KEY"_s), u"Needs a key"_s, u"LINEAR_API_KEY"_s,
            { StateLineMark::Shape::ring, 8, StateLineColour::secondary } },
        { "signed in as", StateLineState::signedIn(u"ana@example.com"_s), u"Signed in as ana@example.com"_s,
            std::nullopt, { StateLineMark::Shape::dot, 7, StateLineColour::ok } },
        { "signed in", StateLineState::signedIn(), u"Signed in"_s, std::nullopt,
            { StateLineMark::Shape::dot, 7, StateLineColour::ok } },
        { "key saved", StateLineState::keySaved(u"linear-key, linear-team"_s), u"Key saved"_s,
            u"linear-key, linear-team"_s, { StateLineMark::Shape::dot, 7, StateLineColour::ok } },
        { "not connected", StateLineState::notConnected(), u"Not connected"_s, std::nullopt,
            { StateLineMark::Shape::ring, 8, StateLineColour::secondary } },
        { "waiting", StateLineState::waiting(), u"Waiting for Linear\u2026 finish in your browser"_s, std::nullopt,
            { StateLineMark::Shape::spinner, 9, std::nullopt } },
        { "expired", StateLineState::expired(), u"Sign-in ended"_s, u"Reconnect to sign in again"_s,
            { StateLineMark::Shape::dot, 7, StateLineColour::warnDot } },
        { "no sign-in", StateLineState::noSignIn(), u"No sign-in needed"_s, std::nullopt,
            { StateLineMark::Shape::dot, 7, StateLineColour::text3 } },
    };
}

} // namespace

TEST(ConnectionStateLineTest, EveryStateHasItsMarkSentenceAndDetail)
{
    for (const StateLineCase &item : stateLineCases()) {
        SCOPED_TRACE(item.label);
        for (const bool oneLine : { false, true }) {
            SCOPED_TRACE(oneLine ? "one line" : "two lines");
            ConnectionStateLine line({ item.state, u"Linear"_s, oneLine });
            EXPECT_EQ(line.sentence(), item.sentence);
            EXPECT_EQ(line.detail(), oneLine ? std::nullopt : item.detail);
            // The mark follows from the kind of state alone, so being signed in looks the same
            // with and without an account name.
            EXPECT_EQ(ConnectionStateLine::mark(item.state.value), item.mark);
            EXPECT_EQ(line.sentenceColor(),
                item.state.value == StateLineState::Case::expired ? StateLineColour::warn : StateLineColour::ink);
            // The spinner alone is a widget, and it is decoration.
            ASSERT_EQ(line.spinner() != nullptr, item.mark.shape == StateLineMark::Shape::spinner);
            EXPECT_EQ(line.findChildren<QWidget *>().size(), line.spinner() ? 1 : 0);
            if (line.spinner()) {
                EXPECT_TRUE(KitDecoration::isHidden(*line.spinner()));
                EXPECT_EQ(line.spinner()->sizeHint(), QSize(9, 9));
                // Gives the line its natural size without showing it, so that the spinner has been
                // placed when its geometry is read.
                line.resize(line.sizeHint());
                // The mark's frame has fractional coordinates, while a widget sits on whole ones.
                // toAlignedRect() gives the smallest whole rectangle around it.
                EXPECT_EQ(line.spinner()->geometry(), line.markFrame().toAlignedRect());
            }
            // With a key to name, this reads "Needs a key, LINEAR_API_KEY" on two lines and "Needs
            // a key" on one.
            EXPECT_EQ(line.accessibleName(), line.detail() ? item.sentence + u", "_s + *line.detail() : item.sentence);
        }
    }
}

TEST(ConnectionStateLineTest, TheOneLineFormIsOneLineHighAlsoForStatesWithADetail)
{
    for (const StateLineState &state :
        { StateLineState::needsKey(u"KEY"_s), StateLineState::keySaved(u"k"_s), StateLineState::expired() }) {
        const int two = ConnectionStateLine({ state, u"Linear"_s, false }).sizeHint().height();
        const int one = ConnectionStateLine({ state, u"Linear"_s, true }).sizeHint().height();
        EXPECT_GT(two, one + 8);
        // Not connected has no detail, so even its two-line form is a single line high and serves
        // as the measure.
        EXPECT_EQ(one, ConnectionStateLine({ StateLineState::notConnected(), u"Linear"_s, false }).sizeHint().height());
    }
}

TEST(ConnectionStateLineTest, TheMarkRestsOnTheBaselineInItsColour)
{
    // The expected baseline is computed from this font's metrics, so the font has to be registered
    // before anything is measured.
    WorkspaceFont::registerUnbundled();
    // Keeps the drawn colour and the one looked up from the theme in the same appearance.
    const ScopedAppearance light(Appearance::light);
    // All three have a filled dot. A ring would leave its centre pixel open, and the spinner has
    // no colour to dereference.
    for (const StateLineState &state :
        { StateLineState::signedIn(), StateLineState::expired(), StateLineState::noSignIn() }) {
        ConnectionStateLine line({ state, u"Linear"_s, true });
        line.resize(line.sizeHint());
        QImage image(line.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Leaves out the window background, so the pixel read below holds the mark over a
        // transparent image.
        line.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QPointF centre = line.markFrame().center();
        const QColor drawn = image.pixelColor(centre.toPoint());
        const QColor wanted = WorkspaceTheme::color(*ConnectionStateLine::mark(state.value).color);
        // Six steps out of 255 leave room for rounding and blending at the edges.
        EXPECT_NEAR(drawn.red(), wanted.red(), 6);
        EXPECT_NEAR(drawn.green(), wanted.green(), 6);
        EXPECT_NEAR(drawn.blue(), wanted.blue(), 6);
        // The mark's bottom lies one point under the sentence's baseline.
        EXPECT_NEAR(
            line.markFrame().bottom(), QFontMetricsF(WorkspaceFont::font(13.5, QFont::Medium)).ascent() + 1, 0.01);
    }
}

TEST(ConnectionStateLineTest, RendersEveryState)
{
    for (const int width : { 200, 360 }) {
        test::RenderSheet sheet(u"connection-state-line-%1"_s.arg(width), width > 300 ? 2 : 1);
        for (const StateLineCase &item : stateLineCases()) {
            for (const bool oneLine : { false, true }) {
                auto *line = new ConnectionStateLine({ item.state, u"Linear"_s, oneLine });
                line->setFixedWidth(width > 300 ? 300 : 170);
                // The suffix keeps the captions of the two forms of one state apart.
                sheet.add(QString::fromLatin1(item.label) + (oneLine ? u", one line"_s : QString()), line);
            }
        }
        const QImage light = sheet.renderChecked();
        // Each state its own line, and one line is not the two-line form.
        const QList<StateLineCase> cases = stateLineCases();
        // Starts at 1 because a cell can't differ from itself. The eight cases give seven
        // comparisons with the first, all in the two-line form.
        for (qsizetype i = 1; i < cases.size(); ++i)
            sheet.expectCellsDiffer(light, QString::fromLatin1(cases[0].label), QString::fromLatin1(cases[i].label));
    }
}
