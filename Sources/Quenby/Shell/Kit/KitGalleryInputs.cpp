/*
 * Stacks five rows of form controls in one column, each row made by its own helper and handed back
 * as a widget. Fields, segments, tabs, checks and toggles read their value through a binding from
 * fixedValue(), whose setter drops what it is given, so the sample values stay put. The four name
 * fields come from a table, and empty texts in it pass through present() to become a missing hint
 * or error. Forced focus is a look in the props; it moves no real keyboard focus.
 */
#include "Shell/Kit/KitGalleryInputs.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitChoice.h"
#include "Shell/Kit/KitDecide.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitGallerySection.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitSwitch.h"
#include "Shell/Kit/KitTabs.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitToggle.h"
#include "Shell/Kit/Renders/KitCheck.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The getter holds its own copy of the value and the setter ignores its argument, so a control
// that writes true over a fixed false still reads false.
template<typename T> KitBinding<T> fixedValue(T value)
{
    return { [value] { return value; }, [](const T &) {} };
}

// Views of literals. An empty hint or error means there is none; an empty text or placeholder is
// passed on as an empty string.
struct GalleryFieldRow
{
    QStringView label;
    QStringView text;
    QStringView placeholder;
    QStringView hint;
    QStringView error;
    bool focused = false;
    bool disabled = false;
};

const GalleryFieldRow galleryFields[] = {
    { u"Name", u"Backend Developer 2", u"", u"", u"", false, false },
    { u"Name · focus", u"Backend Developer 2", u"", u"Another Backend Developer is already on this board.", u"", true, false },
    { u"Name · error", u"", u"Name it", u"", u"A name is required.", false, false },
    { u"Name · disabled", u"Reviewer", u"", u"", u"", false, true },
};

// Turns an empty view into no value at all. For the error row the hint becomes nullopt and the
// error the string "A name is required.", so the field is told of one message, not two.
std::optional<QString> present(QStringView text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text.toString());
}

QWidget *fieldRow()
{
    auto *row = new QWidget;
    // Through the kit's builder, so each field's focus band lies outside its frame and the
    // first field's frame lines up with the section's leading edge.
    KitLayout::Box fields = KitLayout::Row({}, 22);
    for (const GalleryFieldRow &entry : galleryFields) {
        // Fresh props for each field, so the focus look set for the second doesn't carry over to
        // the third.
        KitField::Props props;
        props.label = entry.label.toString();
        props.text = fixedValue(entry.text.toString());
        props.placeholder = entry.placeholder.toString();
        props.hint = present(entry.hint);
        props.error = present(entry.error);
        props.disabled = entry.disabled;
        if (entry.focused)
            props.look = KitLook::focus;
        auto *field = new KitField(std::move(props));
        // Disabling the widget itself, besides the flag in the props, takes the field and its
        // children out of input and tab order.
        field->setEnabled(!entry.disabled);
        field->setObjectName(u"kit-gallery-field"_s);
        fields.items.emplace_back(KitLayout::Aligned { field, Qt::AlignTop, 1 });
    }
    fields.attachTo(row);
    return row;
}

QWidget *folderRow()
{
    using namespace KitLayout;
    auto *frame = new KitInputFrame({ .focused = false, .error = false, .disabled = false, .height = 36 });
    // The folder glyph is the frame's own mark, so it stays out of the accessibility tree.
    frame->setLeadingGlyph(KitGlyph::folder, 15, &WorkspaceTheme::text3);
    frame->content()->addWidget(
        KitText::label(u"~/Projects/larkwell-site"_s, WorkspaceFont::mono(12.5), &WorkspaceTheme::ink), 0, Qt::AlignVCenter);
    // Takes the space between the path and the button, which pushes Choose to the trailing edge of
    // the frame.
    frame->content()->addStretch(1);
    frame->content()->addWidget(
        new KitButton({ .title = u"Choose"_s, .style = KitButton::Style::outline, .action = [] {} }), 0, Qt::AlignVCenter);
    auto *group = new KitFieldGroup({ u"Folder · optional"_s,
                                        u"It works in this folder itself; nothing is copied. Without one it gets its own copy to work in."_s,
                                        std::nullopt, false },
        frame);
    KitField::Props find;
    find.label = u"Find a file"_s;
    find.text = fixedValue(QString());
    find.placeholder = u"Find a file"_s;
    find.glyph = KitGlyph::search;
    auto *row = new QWidget;
    Row({ Aligned { group, Qt::AlignTop, 3 }, Aligned { new KitField(std::move(find)), Qt::AlignTop, 2 } }, 22).attachTo(row);
    return row;
}

QWidget *choiceRow()
{
    auto *setUp = new QWidget;
    auto *setUpLayout = new QHBoxLayout(setUp);
    // The gap of 8 above the button is part of this wrapper, so it comes along wherever the choice
    // places its extra content.
    setUpLayout->setContentsMargins(0, 8, 0, 0);
    setUpLayout->addWidget(new KitButton({ .title = u"Set up This Computer"_s,
                               .style = KitButton::Style::outline,
                               .size = KitButton::Size::sm,
                               .action = [] {} }),
        0, Qt::AlignLeft);
    const QString computer = u"Maya’s computer"_s;
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Stretch 1 on all three choices gives them equal shares of the row, and the top alignment
    // leaves each at its own height rather than that of the tallest.
    layout->addWidget(new KitChoice({ .title = computer,
                          .glyph = KitGlyph::mac,
                          .detail = u"Works in a folder on this computer. Sleeps when the computer does."_s,
                          .selected = true,
                          .action = [] {} }),
        1, Qt::AlignTop);
    layout->addWidget(new KitChoice({ .title = u"Cloud"_s,
                          .glyph = KitGlyph::cloud,
                          .detail = u"Keeps going when your computer sleeps. Uses cloud credits."_s,
                          .action = [] {} }),
        1, Qt::AlignTop);
    auto *unready = new KitChoice({ .title = computer,
        .glyph = KitGlyph::mac,
        .detail = u"This computer isn’t set up for agents yet."_s,
        .disabled = true,
        .action = [] {},
        .extra = setUp });
    layout->addWidget(unready, 1, Qt::AlignTop);
    return row;
}

QWidget *segmentsAndTabs()
{
    using namespace KitLayout;
    // The QVariant is spelled out because fixedValue() deduces its type from the argument: a bare
    // string would give a binding of QString. The values "all" here and "files" below each match
    // the id of one entry.
    auto *segmented = new KitSegmented({ {
                                             { u"all"_s, u"All"_s, 7 },
                                             { u"you"_s, u"Needs you"_s, 1 },
                                             { u"cloud"_s, u"Cloud"_s, 4 },
                                             { u"local"_s, u"Local"_s, 2 },
                                             { u"ended"_s, u"Ended"_s, std::nullopt, true },
                                         },
        fixedValue(QVariant(u"all"_s)) });
    segmented->setFixedWidth(560);
    auto *tabs = new KitTabs({ {
                                   { u"chat"_s, u"Chat"_s },
                                   { u"terminal"_s, u"Terminal"_s },
                                   { u"github"_s, u"GitHub"_s },
                                   { u"files"_s, u"Files"_s, KitGlyph::folder },
                               },
        fixedValue(QVariant(u"files"_s)), false });
    auto *row = new QWidget;
    Row({ Aligned { KitGallerySection::labeled(u"Segmented · Ended demos the disabled style"_s, segmented), Qt::AlignVCenter },
            Aligned { KitGallerySection::labeled(u"Tabs"_s, tabs), Qt::AlignVCenter }, Stretch {} },
        40)
        .attachTo(row);
    return row;
}

QWidget *switchesAndDecisions()
{
    using namespace KitLayout;
    const Qt::Alignment middle = Qt::AlignVCenter;
    auto *switches = new QWidget;
    Row({ Aligned { new KitSwitch({ true, 30, 18 }), middle }, Aligned { new KitSwitch({ false, 30, 18 }), middle } }, 8)
        .attachTo(switches);
    auto *row = new QWidget;
    // Held as a box instead of attached at once, because the decisions below are appended to it.
    Box line = Row({ Aligned { new KitCheck({ u"Only let it read this folder"_s, fixedValue(true) }), middle },
                       Aligned { new KitCheck({ u"Off"_s, fixedValue(false) }), middle },
                       Aligned { new KitToggle({ u"Dictation on"_s, fixedValue(true) }), middle },
                       Aligned { new KitToggle({ u"Off"_s, fixedValue(false) }), middle }, Aligned { switches, middle } },
        30);
    // Adds one control for each decision, given that decision and the full list, so a new case in
    // allCases() shows up here by itself.
    for (const PlatformDecision decision : PlatformDecision::allCases())
        line.items.emplace_back(Aligned { new KitDecide({ decision, PlatformDecision::allCases() }), middle });
    // Has to come after the decisions: appended earlier, it would open its gap in the middle of
    // the row.
    line.items.emplace_back(Stretch {});
    line.attachTo(row);
    return row;
}

} // namespace

KitGalleryInputs::KitGalleryInputs(QWidget *parent)
    : QWidget(parent)
{
    using namespace KitLayout;
    Column({ fieldRow(), folderRow(), choiceRow(), segmentsAndTabs(), switchesAndDecisions() }, 22).attachTo(this);
}

} // namespace quenby
