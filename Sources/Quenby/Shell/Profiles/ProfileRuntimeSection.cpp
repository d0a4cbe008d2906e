/*
 * Edits a profile's runtime and model in a draft reached through a binding. A runtime button
 * writes at once through chooseRuntime(), while model text first lives in m_modelText, which both
 * model fields share, and reaches the draft through commitModel(). While typed text differs from
 * the draft, holdModel() leaves a callback in the edit buffer, and takeModelText() drops it when
 * the draft's text is taken back. refresh() derives what is shown from the draft and the props, so
 * it has to run after either changes.
 */
#include "Shell/Profiles/ProfileRuntimeSection.h"

#include "Platform/PlatformDocument.h"
#include "Presentation/ProfileEditorLayout.h"
#include "Profiles/ProfileFields.h"
#include "Shell/Kit/EditBuffer.h"
#include "Shell/Kit/KitFieldLabel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/Models/RuntimeModelLists.h"
#include "Shell/Profiles/ModelComboField.h"
#include "Shell/Profiles/OpenCodeModelPicker.h"
#include "Shell/Profiles/ProfileEditorForm.h"
#include "Shell/Profiles/ProfileEditorSection.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal runtimeChoiceHeight = 32;
constexpr qreal runtimeChoicePad = 14;
constexpr qreal runtimeChoiceSquare = 8;
constexpr qreal runtimeChoiceGap = 6;
constexpr qreal runtimeChooserRadius = 10;
// The runtime label of one agent's settings.
constexpr qreal agentRuntimeSize = 11;

// The key of this section's entry in the edit buffer. Holding and releasing must use the same key,
// or a finished edit would stay held.
const QString &runtimeModelHold()
{
    static const QString id = u"profile-runtime-model"_s;
    return id;
}

// Shows a line of text, or hides it when there is none. Without a value the widget keeps its
// former words while hidden; an empty string is set but stays hidden too.
void runtimeSay(KitWrapText *words, const std::optional<QString> &text, WorkspaceTheme::Token color, qreal size = 12)
{
    words->setVisible(text.has_value() && !text->isEmpty());
    if (!text)
        return;
    words->setProps({ .runs = { { *text, WorkspaceFont::font(size) } }, .color = color });
    words->setAccessibleName(*text);
}

// The chooser's outline, drawn over its buttons so the joined row reads as one control.
class RuntimeChooserFrame final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitShape::strokeInside(painter, QRectF(rect()), runtimeChooserRadius, WorkspaceTheme::color(WorkspaceTheme::Token::line));
    }
};

} // namespace

// One runtime of the chooser: its colour square and name; ink ground while chosen.
class ProfileRuntimeSection::Choice final : public QAbstractButton
{
public:
    Choice(PlatformRuntime runtime, bool first, bool last, QWidget *parent)
        : QAbstractButton(parent)
        , m_runtime(std::move(runtime))
        , m_first(first)
        , m_last(last)
    {
        // A checkable button flips itself when clicked, so a click on the chosen runtime unchecks
        // it for a moment. refresh(), run by the click handler, sets the state from the draft
        // again.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        KitIdentity::set(*this, u"profile-runtime-"_s + m_runtime.type, m_runtime.name);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    [[nodiscard]] const QString &type() const { return m_runtime.type; }

    [[nodiscard]] QSize sizeHint() const override
    {
        // Measured in the demi-bold face of the chosen state, so the button keeps its width when
        // chosen or not. A name 50.3 wide gives 2 * 14 + 8 + 6 + 50.3 = 92.3, rounded up to 93 so
        // the text isn't cut.
        const qreal text = QFontMetricsF(WorkspaceFont::font(13, QFont::DemiBold)).horizontalAdvance(m_runtime.name);
        return { int(std::ceil(2 * runtimeChoicePad + runtimeChoiceSquare + runtimeChoiceGap + text)),
            int(runtimeChoiceHeight) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool chosen = isChecked();
        // Only the chooser's two ends are rounded: the row is clipped as one shape.
        QPainterPath ground;
        const QRectF box = rect();
        const qreal r = runtimeChooserRadius;
        // The plain rectangle stops one radius short of a rounded end, and a rounded cap fills the
        // gap. For a first button 92 wide the rectangle runs from 10 to 92 and the cap from 0 to
        // 21, so the cap's inner round corners vanish under the rectangle. A lone runtime is both
        // first and last and gets both caps.
        ground.addRect(box.adjusted(m_first ? r : 0, 0, m_last ? -r : 0, 0));
        if (m_first)
            ground = ground.united(KitShape::roundedRect(QRectF(box.left(), box.top(), 2 * r + 1, box.height()), r));
        if (m_last)
            ground = ground.united(
                KitShape::roundedRect(QRectF(box.right() - 2 * r - 1, box.top(), 2 * r + 1, box.height()), r));
        painter.fillPath(ground, WorkspaceTheme::color(chosen ? WorkspaceTheme::Token::ink : WorkspaceTheme::Token::surface));
        const QFont font = WorkspaceFont::font(13, chosen ? QFont::DemiBold : QFont::Normal);
        // Centred by height: in a button 32 high the 8-unit square starts 12 from the top.
        const QRectF square(runtimeChoicePad, (box.height() - runtimeChoiceSquare) / 2, runtimeChoiceSquare,
            runtimeChoiceSquare);
        painter.fillPath(KitShape::roundedRect(square, RuntimeTag::squareRadius), RuntimeTag::color(m_runtime.type));
        painter.setFont(font);
        painter.setPen(WorkspaceTheme::color(chosen ? WorkspaceTheme::Token::background : WorkspaceTheme::Token::ink));
        // Text starts at 14 + 8 + 6 = 28. The rectangle is as wide as the whole button and so runs
        // past its right edge, which does no harm because sizeHint() already left room for the
        // name.
        painter.drawText(QRectF(square.right() + runtimeChoiceGap, 0, box.width(), box.height()), Qt::AlignVCenter,
            m_runtime.name);
    }

private:
    PlatformRuntime m_runtime;
    // Position in the row, fixed at construction. A changed runtime list gets new buttons, so
    // these flags needn't be updated.
    bool m_first = false;
    bool m_last = false;
};

ProfileRuntimeSection::ProfileRuntimeSection(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    m_section = new ProfileEditorSection({ .number = 1, .title = u"Runtime"_s }, this);
    KitIdentity::setIdentifier(*m_section, u"runtime"_s);

    m_chooser = new RuntimeChooserFrame(m_section);
    auto *chooserRow = new QHBoxLayout(m_chooser);
    chooserRow->setContentsMargins(0, 0, 0, 0);
    chooserRow->setSpacing(0);

    // One agent's settings: the runtime it runs, read-only, as the runtime label draws it.
    m_agentRow = new QWidget(m_section);
    m_runtimeTag = new RuntimeTag({ .size = agentRuntimeSize }, m_agentRow);
    KitIdentity::setIdentifier(*m_runtimeTag, u"agent-settings-runtime"_s);
    {
        using namespace KitLayout;
        Row({ Aligned { m_runtimeTag, Qt::AlignVCenter }, Stretch {} }).attachTo(m_agentRow);
    }

    const ProfileDraft draft = m_props.draft.value();
    // Taken before the fields are built, because their text binding reads m_modelText. With the id
    // stored as well, the first refresh() sees no change of document.
    m_documentID = draft.document.id();
    m_modelText = draft.document.modelText();
    auto *modelBlock = new QWidget(m_section);
    auto *modelLabel = new KitFieldLabel({ .text = u"Model"_s }, modelBlock);
    // Typing changes m_modelText and the hold, not the draft; the draft is written when the field
    // calls commit.
    m_model = new ModelComboField({ .text = { [this] { return m_modelText; },
                                        [this](const QString &text) {
                                            m_modelText = text;
                                            holdModel();
                                        } },
                                      .platform = m_props.catalog,
                                      .commit = [this] { commitModel(); },
                                      .lists = m_props.lists },
        modelBlock);
    // OpenCode names its models "provider/model": its own picker, with the provider first.
    m_openCode = new OpenCodeModelPicker({ .text = m_model->props().text,
                                             .platform = m_props.catalog,
                                             .commit = [this] { commitModel(); },
                                             .lists = m_props.lists },
        modelBlock);
    m_modelCaption = new KitWrapText({}, modelBlock);
    {
        using namespace KitLayout;
        Column({ modelLabel, Aligned { m_model, Qt::AlignLeft }, m_openCode, m_modelCaption }, 6).attachTo(modelBlock);
    }
    m_baseNote = new KitWrapText({}, m_section);
    KitIdentity::setIdentifier(*m_baseNote, u"profile-base-note"_s);
    m_notes = new KitWrapText({}, m_section);

    m_section->add({ m_chooser, m_agentRow, modelBlock, m_baseNote, m_notes });
    {
        using namespace KitLayout;
        Column({ m_section }).attachTo(this);
    }
    // Runs last since it fills in the captions, notes, tag and chooser buttons created empty
    // above.
    refresh();
}

ProfileRuntimeSection::~ProfileRuntimeSection()
{
    // Drops the hold so that the buffer doesn't keep a callback for a section that is gone.
    if (EditBuffer *buffer = EditBuffer::in(*this))
        buffer->release(runtimeModelHold());
}

void ProfileRuntimeSection::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

std::optional<QString> ProfileRuntimeSection::runtimeType(const ProfileDraft &draft)
{
    return draft.runtime();
}

QString ProfileRuntimeSection::runtimeName(const ProfileDraft &draft, const QList<PlatformRuntime> &runtimes)
{
    const std::optional<QString> type = runtimeType(draft);
    for (const PlatformRuntime &runtime : runtimes) {
        if (type && runtime.type == *type)
            return runtime.name;
    }
    return u"The runtime"_s;
}

// Edits a copy of the draft and writes it back whole. The form is told after the write, so what it
// reads then is the new draft. This doesn't refresh the section; the callers do.
void ProfileRuntimeSection::change(const std::function<void(ProfileDraft &)> &edit)
{
    ProfileDraft draft = m_props.draft.value();
    edit(draft);
    m_props.draft.write(draft);
    if (m_props.edited)
        m_props.edited();
}

// Keeps the edit buffer in step with the typed text. If the draft holds "abc", typing "abcd"
// places a hold and deleting the "d" releases it again, so text that came back to the stored value
// doesn't count as an edit.
void ProfileRuntimeSection::holdModel()
{
    EditBuffer *buffer = EditBuffer::in(*this);
    if (!buffer)
        return;
    if (m_modelText == m_props.draft.value().document.modelText())
        buffer->release(runtimeModelHold());
    else
        buffer->hold(runtimeModelHold(), [self = QPointer<ProfileRuntimeSection>(this)] {
            // The buffer may run this later, so a guarded pointer checks that the section still
            // exists.
            if (self)
                self->commitModel();
        });
}

void ProfileRuntimeSection::commitModel()
{
    // Released before the comparison, so the hold also goes when there turns out to be nothing to
    // write.
    if (EditBuffer *buffer = EditBuffer::in(*this))
        buffer->release(runtimeModelHold());
    // Equal text returns early, so leaving the field untouched neither writes the draft nor tells
    // the form of an edit.
    if (m_modelText == m_props.draft.value().document.modelText())
        return;
    const QString typed = m_modelText;
    change([&typed](ProfileDraft &draft) { ProfileFields::setModel(draft, typed); });
    // The stored form: with a provider the document holds "provider/model".
    takeModelText();
    refresh();
    m_model->refresh();
}

// Applies the runtime, then reads the model text back from the draft. Text typed but not committed
// by then gives way to what the draft holds.
void ProfileRuntimeSection::chooseRuntime(const QString &type)
{
    change([&type](ProfileDraft &draft) { ProfileFields::applyRuntime(draft, type); });
    takeModelText();
    refresh();
}

// Replaces the typed text with the draft's and drops the hold with it, since nothing is left that
// differs from the draft.
void ProfileRuntimeSection::takeModelText()
{
    m_modelText = m_props.draft.value().document.modelText();
    if (EditBuffer *buffer = EditBuffer::in(*this))
        buffer->release(runtimeModelHold());
}

void ProfileRuntimeSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the field comes on screen it shows what the draft holds.
    if (m_modelText != m_props.draft.value().document.modelText() && !EditBuffer::in(*this)) {
        takeModelText();
        m_model->refresh();
        m_openCode->refresh();
    }
}

void ProfileRuntimeSection::rebuildChooser()
{
    QList<QString> types;
    // Type and name together identify a button. The line break keeps the two apart: "ab" with "c"
    // and "a" with "bc" would otherwise look the same.
    for (const PlatformRuntime &runtime : m_props.runtimes)
        types.append(runtime.type + u'\n' + runtime.name);
    // Same runtimes in the same order keep their buttons, so an ordinary refresh(), such as the
    // one after a click, doesn't replace the button being clicked.
    if (types == m_builtTypes)
        return;
    m_builtTypes = types;
    for (QWidget *button : std::as_const(m_buttons)) {
        // Hidden at once because deletion waits for the event loop, and a hidden widget no longer
        // counts in the layout size that refresh() reads next.
        button->hide();
        button->deleteLater();
    }
    m_buttons.clear();
    for (qsizetype index = 0; index < m_props.runtimes.size(); ++index) {
        const PlatformRuntime &runtime = m_props.runtimes[index];
        auto *choice = new Choice(runtime, index == 0, index == m_props.runtimes.size() - 1, m_chooser);
        // The type is captured by value: the loop's reference points into m_props.runtimes, which
        // setProps() replaces.
        connect(choice, &QAbstractButton::clicked, this, [this, type = runtime.type] { chooseRuntime(type); });
        m_chooser->layout()->addWidget(choice);
        m_buttons.append(choice);
    }
}

void ProfileRuntimeSection::refresh()
{
    const ProfileDraft draft = m_props.draft.value();
    const ProfileEditorLayout layout = ProfileEditorLayout::of(m_props.mode);
    // Typed text is thrown away only when another document arrives. A refresh for the same
    // document leaves m_modelText alone, so it can run while someone is typing.
    if (draft.document.id() != m_documentID) {
        m_documentID = draft.document.id();
        takeModelText();
    }
    const std::optional<QString> runtime = draft.runtime();

    rebuildChooser();
    m_chooser->setVisible(layout.runtimeTypeEditable && !m_buttons.isEmpty());
    for (QWidget *button : std::as_const(m_buttons)) {
        auto *choice = static_cast<Choice *>(button);
        // The buttons belong to no exclusive group; this comparison is what leaves at most one
        // type checked. With no runtime set, none is. Setting the state from code doesn't emit
        // clicked, so chooseRuntime() isn't called again.
        choice->setChecked(runtime && choice->type() == *runtime);
    }
    m_chooser->setFixedSize(m_chooser->layout()->sizeHint());
    m_chooser->update();

    // Stands in for the chooser where the type can't be edited. Where it can be but the platform
    // lists no runtimes, both stay hidden.
    m_agentRow->setVisible(!layout.runtimeTypeEditable);
    m_runtimeTag->setProps({ .type = runtime.value_or(QString()), .size = agentRuntimeSize });

    const ProfileDraft::InheritedValue model = ProfileFields::modelField(draft);
    // Stays empty when no runtime is set or the platform doesn't list it; unlike runtimeName(), no
    // general wording is put in its place.
    std::optional<QString> runtimeShown;
    for (const PlatformRuntime &known : m_props.runtimes) {
        if (runtime && known.type == *runtime) {
            runtimeShown = known.name;
            break;
        }
    }
    // Starts from the field's present props, so the text binding and commit callback given in the
    // constructor are kept and just the changing values are replaced.
    ModelComboField::Props field = m_model->props();
    field.placeholder = model.inherited.value_or(u"the runtime\u2019s own default"_s);
    field.runtime = runtime;
    field.runtimeName = runtimeShown;
    field.platform = m_props.catalog;
    field.lists = m_props.lists;
    m_model->setProps(std::move(field));
    // An unset runtime compares unequal, so the ordinary field shows. Both fields get fresh props
    // either way, which leaves the hidden one ready when the runtime changes.
    const bool openCode = runtime == u"opencode"_s;
    m_model->setVisible(!openCode);
    m_openCode->setVisible(openCode);
    OpenCodeModelPicker::Props picker = m_openCode->props();
    picker.placeholder = model.inherited.value_or(u"the runtime\u2019s own default"_s);
    picker.runtimeName = runtimeShown;
    picker.platform = m_props.catalog;
    picker.lists = m_props.lists;
    m_openCode->setProps(std::move(picker));
    runtimeSay(m_modelCaption, model.caption(), WorkspaceTheme::Token::text3, 11);

    // Needs both a layout that shows the profile's identity and a draft without a runtime;
    // otherwise the empty value hides the note.
    runtimeSay(m_baseNote,
        layout.showsIdentity && draft.isAbstract()
            ? std::optional<QString>(u"No runtime anywhere it builds on: this profile is a base other profiles build "
                                     u"on. Choose one to launch agents from it."_s)
            : std::nullopt,
        WorkspaceTheme::Token::secondary);
    // An empty list is turned into no value, so the line is hidden rather than shown blank.
    const QStringList notes = ProfileEditorForm::unsupportedNotes(draft, m_props.unsupported, u"model"_s);
    runtimeSay(m_notes, notes.isEmpty() ? std::nullopt : std::optional<QString>(notes.join(QChar::LineSeparator)),
        WorkspaceTheme::Token::secondary);
}

} // namespace quenby
