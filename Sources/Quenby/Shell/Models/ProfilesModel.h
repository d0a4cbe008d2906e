#pragma once

#include "Platform/PlatformAgent.h"
#include "Platform/PlatformUnsupportedSetting.h"
#include "Presentation/ProfileRestarts.h"
#include "Profiles/ProfileDraft.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <optional>

namespace quenby {

class EditBuffer;
class PlatformModel;

// The one profile open for editing in a window, and every operation on profiles: open, close,
// create, duplicate, save with a version check, delete, and after a save the restarts of the
// agents that follow the profile. Profiles live only on the platform: nothing is kept on this
// computer, and nothing is sent until the person saves or deletes.
//
// Editors change `draft` through setDraft() and then call edited(). Text fields hold their
// last keys in `typing`, which save(), duplicate() and the page's new-profile and back actions
// flush first.
//
// Answers arrive for the draft that was open when they were asked for: every open, create,
// duplicate, close and delete moves a generation, and a save or read whose generation has
// moved by the time its answer comes leaves the draft now open untouched. Of overlapping
// opens, the latest one asked for wins.
//
// Main thread only; every published member has a change signal that fires only on a real
// change.
class ProfilesModel : public QObject
{
    Q_OBJECT

public:
    explicit ProfilesModel(PlatformModel &platform, QObject *parent = nullptr);
    ~ProfilesModel() override;

    // ---- Published state ---------------------------------------------------------------------

    [[nodiscard]] const std::optional<QString> &selected() const { return m_selected; }
    void setSelected(std::optional<QString> profile);
    [[nodiscard]] const std::optional<ProfileDraft> &draft() const { return m_draft; }
    // The editors' one way to change the open draft; they call edited() afterwards.
    void setDraft(std::optional<ProfileDraft> draft);
    [[nodiscard]] bool conflict() const { return m_conflict; }
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    [[nodiscard]] const std::optional<QString> &notice() const { return m_notice; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool restarting() const { return m_restarting; }
    [[nodiscard]] const ProfileRestarts &restarts() const { return m_restarts; }
    [[nodiscard]] bool offersRestart() const { return m_offersRestart; }
    [[nodiscard]] const QList<PlatformUnsupportedSetting> &unsupported() const { return m_unsupported; }
    [[nodiscard]] const std::optional<QString> &reveal() const { return m_reveal; }
    void setReveal(std::optional<QString> part);

    // ---- Plain members -----------------------------------------------------------------------

    [[nodiscard]] EditBuffer &typing() const { return *m_typing; }
    // Moves whenever another draft is opened, made or closed: what was typed for one draft is
    // written only while this still reads as it did.
    [[nodiscard]] quint64 opened() const { return m_generation; }
    [[nodiscard]] PlatformModel &platform() const { return *m_platform; }
    // The agents that take the open profile's saved settings at their next start.
    [[nodiscard]] QList<PlatformAgent> followers() const;
    // The followers that may be offered a restart now.
    [[nodiscard]] QList<PlatformAgent> restartable() const;

    // ---- Operations --------------------------------------------------------------------------

    // Reads the profile and opens it; a failure keeps what was open and shows its sentence.
    [[nodiscard]] virtual QCoro::Task<void> open(QString profile);
    void close();
    // A new profile, sent nowhere until it is saved.
    void create(const QString &name);
    // An unsaved copy of the open draft, its edits included.
    void duplicate();
    void edited();
    // True when the profile was saved and is still the one open.
    [[nodiscard]] QCoro::Task<bool> save();
    [[nodiscard]] QCoro::Task<void> restartFollowers();
    // Deletes the open profile on the platform.
    [[nodiscard]] QCoro::Task<void> delete_();

    // The outcome of a last save as the item page shows it, set directly: only the renders and
    // self-checks of a window over sample data, which never reach the platform, use it.
    void showOutcome(std::optional<QString> failure, bool conflict, std::optional<QString> notice,
        ProfileRestarts restarts, bool offersRestart);

    // The sentence shown for a failed operation.
    [[nodiscard]] static QString failureText(const std::exception_ptr &failure);

Q_SIGNALS:
    void selectedChanged();
    void draftChanged();
    void conflictChanged();
    void failureChanged();
    void noticeChanged();
    void savingChanged();
    void restartingChanged();
    void restartsChanged();
    void offersRestartChanged();
    void unsupportedChanged();
    void revealChanged();

private:
    void setConflict(bool conflict);
    void setFailure(std::optional<QString> failure);
    void setNotice(std::optional<QString> notice);
    void setSaving(bool saving);
    void setRestarting(bool restarting);
    void setRestarts(ProfileRestarts restarts);
    void setOffersRestart(bool offers);
    void setUnsupported(QList<PlatformUnsupportedSetting> unsupported);
    // A draft now stands for something else: answers asked for before are not applied to it.
    void moveOn() { ++m_generation; }
    // Opens `draft` as a profile that was never saved.
    void openUnsaved(ProfileDraft draft);
    [[nodiscard]] QSet<QString> takenIDs() const;

    PlatformModel *m_platform = nullptr;
    EditBuffer *m_typing = nullptr;
    std::optional<QString> m_selected;
    std::optional<ProfileDraft> m_draft;
    bool m_conflict = false;
    std::optional<QString> m_failure;
    std::optional<QString> m_notice;
    bool m_saving = false;
    bool m_restarting = false;
    ProfileRestarts m_restarts;
    bool m_offersRestart = false;
    QList<PlatformUnsupportedSetting> m_unsupported;
    std::optional<QString> m_reveal;
    quint64 m_generation = 0;
    quint64 m_openRequests = 0;
};

} // namespace quenby
