#pragma once

#include "Profiles/ProfileDraft.h"
#include "Shell/Kit/KitBinding.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

enum class ProfileEditorMode;
class ActionTimer;
class BufferedText;
class FilePicker;
class KitWrapText;
class OutlineButton;
class ProfileEditorSection;

// The second section of the profile form: the instructions the profile gives its agents,
// typed (held for a burst of typing like every text field of the form) or taken from a text
// file of this computer. A file is read off the main thread and only when it is a regular
// file of a sane size, so a pipe or a device chosen by mistake neither freezes the window nor
// fills its memory; over existing instructions its text waits for the person to replace them
// or keep what is written.
class ProfileInstructionsSection final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ProfileEditorMode mode {};
        KitBinding<ProfileDraft> draft;
        // The "Not supported by" lines of the instruction settings.
        QStringList notes;
        // Asks for the file; none: the desktop's own file dialog.
        std::shared_ptr<FilePicker> files;
        std::function<std::unique_ptr<ActionTimer>()> timers;
    };

    // A file larger than this is refused unread: far above the longest instructions any
    // encoding of the character limit can take.
    static constexpr qint64 readLimit = 16 * 1024 * 1024;

    struct PendingFile
    {
        QString name;
        QString text;
        friend bool operator==(const PendingFile &, const PendingFile &) = default;
    };

    explicit ProfileInstructionsSection(Props props, QWidget *parent = nullptr);
    ~ProfileInstructionsSection() override;

    void setProps(Props props);
    // Reads the draft again; text held in the field stays as typed.
    void refresh();

    // Asks for a file and takes its text (the "Choose a file…" button).
    QCoro::Task<void> chooseFile();

    [[nodiscard]] const std::optional<PendingFile> &pendingFile() const { return m_pending; }
    [[nodiscard]] const std::optional<QString> &fileProblem() const { return m_problem; }

    [[nodiscard]] BufferedText *field() const { return m_field; }
    [[nodiscard]] OutlineButton *chooseButton() const { return m_choose; }
    [[nodiscard]] OutlineButton *replaceButton() const { return m_replace; }
    [[nodiscard]] OutlineButton *keepButton() const { return m_keep; }
    [[nodiscard]] KitWrapText *question() const { return m_question; }
    [[nodiscard]] KitWrapText *problem() const { return m_problemText; }
    [[nodiscard]] KitWrapText *help() const { return m_help; }
    [[nodiscard]] KitWrapText *notes() const { return m_notes; }

private:
    void change(const std::function<void(ProfileDraft &)> &edit);
    void take(const QString &name, const QByteArray *bytes);
    [[nodiscard]] std::shared_ptr<FilePicker> files();

    Props m_props;
    std::shared_ptr<FilePicker> m_ownFiles;
    std::optional<PendingFile> m_pending;
    std::optional<QString> m_problem;
    bool m_choosing = false;
    ProfileEditorSection *m_section = nullptr;
    KitWrapText *m_caption = nullptr;
    BufferedText *m_field = nullptr;
    QWidget *m_askRow = nullptr;
    KitWrapText *m_question = nullptr;
    OutlineButton *m_replace = nullptr;
    OutlineButton *m_keep = nullptr;
    QWidget *m_chooseRow = nullptr;
    OutlineButton *m_choose = nullptr;
    KitWrapText *m_problemText = nullptr;
    KitWrapText *m_help = nullptr;
    KitWrapText *m_notes = nullptr;
};

} // namespace quenby
