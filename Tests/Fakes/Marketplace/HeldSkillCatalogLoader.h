#pragma once

#include "Fakes/Marketplace/HeldCalls.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quenby::test {

// A skill catalog loader whose operations a test answers: each call is recorded, and while
// `hold` is set it waits until the test releases it. The answer is worked out when the call
// goes on, from the answer functions as they stand then (a function that throws fails the
// call), so a test can hold an old call, change the answers and release it late. Arguments
// logged: search: the words; lookUp: repo and ref ("" for none); files and add: the catalog
// id, and for add the version ("" for none).
class HeldSkillCatalogLoader : public HeldCalls
{
public:
    HeldSkillCatalogLoader()
        : m_state(std::make_shared<State>())
    { }

    std::function<QList<CatalogSkill>()> &recommended() { return m_state->recommended; }
    std::function<QList<DirectorySkill>(QString words)> &search() { return m_state->search; }
    std::function<SkillLookup(QString repo, std::optional<QString> ref)> &lookUp() { return m_state->lookUp; }
    std::function<QList<CatalogSkillFile>(CatalogSkill skill)> &files() { return m_state->files; }
    std::function<QString(CatalogSkill skill, std::optional<qint64> version)> &add() { return m_state->add; }

    [[nodiscard]] SkillCatalogLoader loader() const
    {
        const std::shared_ptr<State> state = m_state;
        const HeldCalls log = *this;
        return SkillCatalogLoader(
            [state, log]() -> QCoro::Task<QList<CatalogSkill>> {
                co_await log.enter(QString::fromLatin1("recommended"), QStringList());
                co_return state->recommended();
            },
            [state, log](QString words) -> QCoro::Task<QList<DirectorySkill>> {
                const QStringList arguments { words };
                co_await log.enter(QString::fromLatin1("search"), arguments);
                co_return state->search(words);
            },
            [state, log](QString repo, std::optional<QString> ref) -> QCoro::Task<SkillLookup> {
                const QStringList arguments { repo, ref.value_or(QString()) };
                co_await log.enter(QString::fromLatin1("lookUp"), arguments);
                co_return state->lookUp(repo, ref);
            },
            [state, log](CatalogSkill skill) -> QCoro::Task<QList<CatalogSkillFile>> {
                const QStringList arguments { skill.id() };
                co_await log.enter(QString::fromLatin1("files"), arguments);
                co_return state->files(skill);
            },
            [state, log](CatalogSkill skill, std::optional<qint64> version) -> QCoro::Task<QString> {
                const QStringList arguments { skill.id(), version ? QString::number(*version) : QString() };
                co_await log.enter(QString::fromLatin1("add"), arguments);
                co_return state->add(skill, version);
            });
    }

private:
    struct State
    {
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

    std::shared_ptr<State> m_state;
};

} // namespace quenby::test
