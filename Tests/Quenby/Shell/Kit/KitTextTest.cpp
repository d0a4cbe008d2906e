/*
 * Checks the two ways a label's text can be coloured: by a function that is asked again later, or
 * by a fixed value. A colour function is read when it is set, and again on a paint or a restyle,
 * while a value stays as it was given. The tests read the label's palette, not its pixels.
 */
#include "Shell/Kit/KitText.h"

#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QColor kitTextTokenIn(Appearance appearance, QColor (*token)())
{
    // The pin lasts until the token has been read, so the expected colour doesn't depend on the
    // appearance the caller has in force.
    const ScopedAppearance pinned(appearance);
    return token();
}

TEST(KitTextTest, ATokenColourFollowsTheAppearanceAtPaintAndAValueColourStays)
{
    const ScopedAppearance light(Appearance::light);
    // A function pointer is passed here and its result on the next line; that is the whole
    // difference between the two labels.
    std::unique_ptr<QLabel> following(KitText::label(u"Name"_s, QFont(), &WorkspaceTheme::ink));
    std::unique_ptr<QLabel> fixed(KitText::label(u"Name"_s, QFont(), WorkspaceTheme::ink()));
    EXPECT_EQ(
        following->palette().color(QPalette::WindowText), kitTextTokenIn(Appearance::light, &WorkspaceTheme::ink));
    {
        const ScopedAppearance dark(Appearance::dark);
        for (QLabel *label : { following.get(), fixed.get() }) {
            // The labels are never shown, so they get a size by hand and are painted into a
            // picture; it is that paint which brings the new colour.
            label->resize(60, 20);
            (void)test::picture(*label);
        }
        EXPECT_EQ(following->palette().color(QPalette::Disabled, QPalette::WindowText),
            kitTextTokenIn(Appearance::dark, &WorkspaceTheme::ink));
        EXPECT_EQ(
            fixed->palette().color(QPalette::WindowText), kitTextTokenIn(Appearance::light, &WorkspaceTheme::ink));
    }

    // A colour set by value later stops the following.
    KitText::setColor(following.get(), WorkspaceTheme::bad());
    (void)test::picture(*following);
    EXPECT_EQ(following->palette().color(QPalette::WindowText), WorkspaceTheme::bad());
}

TEST(KitTextTest, AColourPickedByTheWidgetsStateIsTakenAgainOnRestyle)
{
    bool error = false;
    QLabel note;
    KitText::setColor(&note, [&error] { return error ? WorkspaceTheme::bad() : WorkspaceTheme::text3(); });
    EXPECT_EQ(note.palette().color(QPalette::WindowText), WorkspaceTheme::text3());
    error = true;
    // Changing the captured flag alone tells the label nothing; restyle() runs the function again,
    // with no paint needed.
    KitText::restyle(note);
    EXPECT_EQ(note.palette().color(QPalette::WindowText), WorkspaceTheme::bad());
}

} // namespace
} // namespace quenby
