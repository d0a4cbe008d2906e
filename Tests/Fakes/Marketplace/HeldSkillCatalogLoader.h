#pragma once

#include "Shell/SkillCatalogLoader.h"

#include <QCoreApplication>
#include <QFuture>
#include <QList>
#include <QMetaObject>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <QCoroFuture>

#include <functional>
#include <memory>
#include <optional>

namespace quenby::test {

// A skill catalog loader whose operations a test answers: each call is recorded, and while
// `hold` is set it waits until the test releases it. The answer is worked out when the call
// goes on, from the answer functions as they stand then (a function that throws fails the
// call), so a test can hold an old call, change the answers and release it late.
class HeldSkillCatalogLoader
{
public:
    struct Call
    {
        QString kind;
        // search: the words; lookUp: repo and ref ("" for none); files and add: the catalog
        // id, and for add the version ("" for none).
        QStringList arguments;
        bool released = false;
    };

    HeldSkillCatalogLoader()
        : m_state(std::make_shared<State>())
    { }

    std::function<QList<CatalogSkill>()> &recommended() { return m_state->recommended; }
    std::function<QList<DirectorySkill>(QString words)> &search() { return m_state->search; }
    std::function<SkillLookup(QString repo, std::optional<QString> ref)> &lookUp() { return m_state->lookUp; }
    std::function<QList<CatalogSkillFile>(CatalogSkill skill)> &files() { return m_state->files; }
    std::function<QString(CatalogSkill skill, std::optional<qint64> version)> &add() { return m_state->add; }
    void setHold(bool hold) { m_state->hold = hold; }

    [[nodiscard]] const QList<Call> &calls() const { return m_state->calls; }
    // The calls of one kind (all without one), in order, as "kind(arguments joined by |)".
    [[nodiscard]] QStringList made(const QString &kind = {}) const
    {
        QStringList listed;
        for (const Call &call : m_state->calls) {
            if (kind.isEmpty() || call.kind == kind)
                listed.append(call.kind + u'(' + call.arguments.join(u'|') + u')');
        }
        return listed;
    }
    // Lets the call at `index` (among all calls) go on.
    void release(qsizetype index)
    {
        Call &call = m_state->calls[index];
        if (call.released)
            return;
        call.released = true;
        const std::shared_ptr<QPromise<void>> gate = m_state->gates[index];
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [gate] { gate->finish(); }, Qt::QueuedConnection);
    }
    void releaseAll()
    {
        for (qsizetype index = 0; index < m_state->calls.size(); ++index)
            release(index);
    }
    // The index of the last call of `kind`; -1 when there is none.
    [[nodiscard]] qsizetype last(const QString &kind) const
    {
        for (qsizetype index = m_state->calls.size() - 1; index >= 0; --index) {
            if (m_state->calls[index].kind == kind)
                return index;
        }
        return -1;
    }

    [[nodiscard]] SkillCatalogLoader loader() const
    {
        const std::shared_ptr<State> state = m_state;
        return SkillCatalogLoader(
            [state]() -> QCoro::Task<QList<CatalogSkill>> {
                co_await wait(state, QString::fromLatin1("recommended"), QStringList());
                co_return state->recommended();
            },
            [state](QString words) -> QCoro::Task<QList<DirectorySkill>> {
                const QStringList arguments { words };
                co_await wait(state, QString::fromLatin1("search"), arguments);
                co_return state->search(words);
            },
            [state](QString repo, std::optional<QString> ref) -> QCoro::Task<SkillLookup> {
                const QStringList arguments { repo, ref.value_or(QString()) };
                co_await wait(state, QString::fromLatin1("lookUp"), arguments);
                co_return state->lookUp(repo, ref);
            },
            [state](CatalogSkill skill) -> QCoro::Task<QList<CatalogSkillFile>> {
                const QStringList arguments { skill.id() };
                co_await wait(state, QString::fromLatin1("files"), arguments);
                co_return state->files(skill);
            },
            [state](CatalogSkill skill, std::optional<qint64> version) -> QCoro::Task<QString> {
                const QStringList arguments { skill.id(), version ? QString::number(*version) : QString() };
                co_await wait(state, QString::fromLatin1("add"), arguments);
                co_return state->add(skill, version);
            });
    }

private:
    struct State
    {
        bool hold = false;
        QList<Call> calls;
        QList<std::shared_ptr<QPromise<void>>> gates;
        std::function<QList<CatalogSkill>()> recommended = [] { return QList<CatalogSkill> {}; };
        std::function<QList<DirectorySkill>(QString)> search = [](QString) { return QList<DirectorySkill> {}; };
        std::function<SkillLookup(QString, std::optional<QString>)> lookUp
            = [](QString repo, std::optional<QString> ref) {
                  SkillLookup found;
                  found.repo = repo;
                  found.ref = ref;
                  found.commit = QString::fromLatin1("0000000000");
                  return found;
              };
        std::function<QList<CatalogSkillFile>(CatalogSkill)> files
            = [](CatalogSkill) { return QList<CatalogSkillFile> {}; };
        std::function<QString(CatalogSkill, std::optional<qint64>)> add
            = [](CatalogSkill skill, std::optional<qint64>) { return skill.name; };
    };

    static QCoro::Task<void> wait(std::shared_ptr<State> state, QString kind, QStringList arguments)
    {
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        state->calls.append(Call { std::move(kind), std::move(arguments), !state->hold });
        state->gates.append(gate);
        if (!state->hold)
            gate->finish();
        QFuture<void> opened = gate->future();
        co_await std::move(opened);
    }

    std::shared_ptr<State> m_state;
};

} // namespace quenby::test
