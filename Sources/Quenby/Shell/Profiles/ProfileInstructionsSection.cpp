/*
 * Edits the instructions of a profile draft, either typed into a buffered field or read from a
 * chosen text file. Both ways write through one path that copies the draft, edits the copy, writes
 * it back through the binding and redraws. File text goes straight in when the shown instructions
 * are blank; otherwise it is held as pending, and the choose row gives way to a question with two
 * buttons. The redraw works out which rows show from the draft, the pending file and the last
 * problem.
 */
#include "Shell/Profiles/ProfileInstructionsSection.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/InstructionsFile.h"
#include "Presentation/ProfileEditorMode.h"
#include "Profiles/ProfileFields.h"
#include "Shell/Kit/BufferedText.h"
#include "Shell/Kit/DialogFilePicker.h"
#include "Shell/Kit/FilePicker.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitTextArea.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Profiles/ProfileEditorSection.h"
#include "Support/ActionTimer.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Hides the words when the text is absent or empty. Absent text returns early and leaves the old
// words on the hidden widget, while an empty string still replaces them.
void instructionsSay(
    KitWrapText *words, const std::optional<QString> &text, WorkspaceTheme::Token color, qreal size = 12)
{
    words->setVisible(text.has_value() && !text->isEmpty());
    if (!text)
        return;
    words->setProps({ .runs = { { *text, WorkspaceFont::font(size) } }, .color = color });
    words->setAccessibleName(*text);
}

} // namespace

ProfileInstructionsSection::ProfileInstructionsSection(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    m_section = new ProfileEditorSection({ .number = 2, .title = u"Instructions"_s }, this);
    m_caption = new KitWrapText({}, m_section);
    // The getter goes through m_props on each call, so a draft binding swapped in by setProps() is
    // the one the field reads next.
    m_field = new BufferedText(
        { [this] { return ProfileFields::instructionsField(m_props.draft.value()).shown(); },
            [this](const QString &text) {
                change([&text](ProfileDraft &draft) { ProfileFields::setInstructions(draft, text); });
            } },
        [](KitBinding<QString> text) -> QWidget * {
            auto *area = new KitTextArea({ .text = std::move(text),
                .placeholder = u"Like: You build and test the API in /workspace/api. Run the tests before you say a "
                               u"change is done."_s,
                .minHeight = 110 });
            KitIdentity::set(*area, u"agent-settings-instructions"_s, u"Instructions"_s);
            return area;
        },
        m_props.timers ? m_props.timers() : ActionTimer::eventLoop(), m_section);

    m_askRow = new QWidget(m_section);
    m_question = new KitWrapText({}, m_askRow);
    m_replace = new OutlineButton(
        { .title = InstructionsFile::replace.toString(),
            .small = true,
            .action =
                [this] {
                    if (!m_pending)
                        return;
                    // The text is copied out and the pending file cleared before change(), because
                    // change() redraws: with nothing pending, that redraw already hides the
                    // question and brings the choose row back.
                    const QString text = m_pending->text;
                    m_pending.reset();
                    change([&text](ProfileDraft &draft) { ProfileFields::setInstructions(draft, text); });
                } },
        m_askRow);
    m_keep = new OutlineButton({ .title = InstructionsFile::keep.toString(),
                                   .small = true,
                                   .action =
                                       [this] {
                                           // Keeping only drops the held file. The draft is not
                                           // written, so no change() redraws the rows and
                                           // refresh() is called directly.
                                           m_pending.reset();
                                           refresh();
                                       } },
        m_askRow);
    m_chooseRow = new QWidget(m_section);
    m_choose = new OutlineButton({ .title = InstructionsFile::choose.toString(),
                                     .small = true,
                                     .action =
                                         [this] {
                                             // A QCoro task starts at once and runs on without its
                                             // handle, so letting the handle go here does not
                                             // cancel the choice.
                                             QCoro::Task<void> choosing = chooseFile();
                                             Q_UNUSED(choosing)
                                         } },
        m_chooseRow);
    KitIdentity::setIdentifier(*m_choose, u"profile-instructions-file"_s);
    m_problemText = new KitWrapText({}, m_chooseRow);
    m_problemText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_help = new KitWrapText({}, m_section);
    m_notes = new KitWrapText({}, m_section);
    {
        using namespace KitLayout;
        Row({ Aligned { m_question, Qt::AlignVCenter }, Aligned { m_replace, Qt::AlignVCenter },
                Aligned { m_keep, Qt::AlignVCenter }, Stretch {} },
            10)
            .attachTo(m_askRow);
        Row({ Aligned { m_choose, Qt::AlignTop }, Aligned { m_problemText, Qt::AlignTop, 1 }, Stretch {} }, 10)
            .attachTo(m_chooseRow);
    }
    m_section->add({ m_caption, m_field, m_askRow, m_chooseRow, m_help, m_notes });
    {
        using namespace KitLayout;
        Column({ m_section }).attachTo(this);
    }
    // The wrap texts were made without words; this first pass fills or hides them.
    refresh();
}

ProfileInstructionsSection::~ProfileInstructionsSection() = default;

void ProfileInstructionsSection::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

std::shared_ptr<FilePicker> ProfileInstructionsSection::files()
{
    if (m_props.files)
        return m_props.files;
    // Made on first use and kept for later choices. The picker may outlive the section, so it
    // holds a guarded pointer and gets no parent window once the section is gone.
    if (!m_ownFiles) {
        m_ownFiles
            = std::make_shared<DialogFilePicker>([self = QPointer<ProfileInstructionsSection>(this)]() -> QWidget * {
                  return self ? self->window() : nullptr;
              });
    }
    return m_ownFiles;
}

// The binding deals in whole drafts, so an edit is copy, change and write back. The edit has run
// by the time this returns, which is why callers may capture their locals by reference.
void ProfileInstructionsSection::change(const std::function<void(ProfileDraft &)> &edit)
{
    ProfileDraft draft = m_props.draft.value();
    edit(draft);
    m_props.draft.write(draft);
    refresh();
}

QCoro::Task<void> ProfileInstructionsSection::chooseFile()
{
    // One question at a time: a second press while the picker is open or the file is being read
    // returns at once.
    if (m_choosing)
        co_return;
    m_choosing = true;
    // The section may be deleted during either wait below, so this pointer is tested after each
    // one before a member is touched.
    QPointer<ProfileInstructionsSection> self(this);
    // The picker is held for the whole question: the section may go while it is asked.
    const std::shared_ptr<FilePicker> picker = files();
    const QString subject = m_props.draft.value().document.id();
    QCoro::Task<std::optional<QString>> asking = picker->choose(InstructionsFile::panelMessage.toString());
    const std::optional<QString> path = co_await std::move(asking);
    if (!self)
        co_return;
    if (!path) {
        // Nothing was chosen: the draft, the problem and the pending file stay as they are, but
        // the flag must drop or later presses would do nothing.
        m_choosing = false;
        co_return;
    }
    QCoro::Task<std::optional<QByteArray>> reading = FilePicker::read(*path, readLimit);
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!self)
        co_return;
    m_choosing = false;
    // The text belongs to the profile it was chosen for; another one open by now gets nothing.
    if (m_props.draft.value().document.id() != subject)
        co_return;
    // A failed read is passed on as a null pointer, which keeps it apart from a file that was read
    // and holds no bytes.
    take(QFileInfo(*path).fileName(), bytes ? &*bytes : nullptr);
}

// Sorts the read result into a problem, a direct write or a pending file. The three failures leave
// the draft alone and change only the problem line.
void ProfileInstructionsSection::take(const QString &name, const QByteArray *bytes)
{
    const InstructionsFile::Read read
        = InstructionsFile::read(bytes ? QByteArrayView(*bytes) : QByteArrayView(), bytes != nullptr);
    if (const auto *tooLong = std::get_if<InstructionsFile::Read::TooLong>(&read.value)) {
        m_problem = InstructionsFile::tooLong(name, tooLong->count);
    } else if (std::holds_alternative<InstructionsFile::Read::Unreadable>(read.value)) {
        m_problem = InstructionsFile::unreadable(name);
    } else if (std::holds_alternative<InstructionsFile::Read::Empty>(read.value)) {
        m_problem = InstructionsFile::empty(name);
    } else if (const auto *text = std::get_if<InstructionsFile::Read::Text>(&read.value)) {
        // Cleared before the two ways part, so the redraw inside change() no longer shows an
        // earlier file's problem.
        m_problem.reset();
        // White space counts as blank: instructions of two spaces and a line break are overwritten
        // without asking, while a single word makes the file wait for an answer.
        if (ProfileFields::instructionsField(m_props.draft.value()).shown().trimmed().isEmpty()) {
            const QString taken = text->text;
            change([&taken](ProfileDraft &draft) { ProfileFields::setInstructions(draft, taken); });
            return;
        }
        m_pending = PendingFile { name, text->text };
    }
    refresh();
}

void ProfileInstructionsSection::refresh()
{
    const ProfileDraft draft = m_props.draft.value();
    instructionsSay(m_caption, ProfileFields::instructionsField(draft).caption(), WorkspaceTheme::Token::text3, 11);
    m_field->refresh();
    // The text area has no refresh the buffered field can call: it is asked directly, and
    // only while no typing is held (that text is what it shows).
    if (auto *area = qobject_cast<KitTextArea *>(m_field->field()); area && !m_field->typed())
        area->refresh();

    // The two rows trade places, so the choose button is out of reach while a file waits for its
    // answer.
    m_askRow->setVisible(m_pending.has_value());
    m_chooseRow->setVisible(!m_pending);
    // The question is reworded only while a file waits; at other times its row is hidden and the
    // old words are not seen.
    if (m_pending) {
        instructionsSay(m_question, InstructionsFile::replaceQuestion(m_pending->name), WorkspaceTheme::Token::ink);
    }
    instructionsSay(m_problemText, m_problem, WorkspaceTheme::Token::warn);

    // The help belongs to agent mode; in another mode the text is absent, which hides the widget.
    instructionsSay(m_help,
        m_props.mode == ProfileEditorMode::agent ? ProfileFields::instructionsHelp(draft, m_props.mode) : std::nullopt,
        WorkspaceTheme::Token::secondary);
    // The notes share one widget, parted by line separators; an empty list becomes absent text and
    // hides it.
    instructionsSay(m_notes,
        m_props.notes.isEmpty() ? std::nullopt : std::optional<QString>(m_props.notes.join(QChar::LineSeparator)),
        WorkspaceTheme::Token::secondary);
}

} // namespace quenby
