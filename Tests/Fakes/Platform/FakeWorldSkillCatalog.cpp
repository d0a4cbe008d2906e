#include "FakeWorldSkillCatalog.h"

#include "FakePlatform.h"
#include "FakeSkillCatalogArea.h"
#include "FakeSkillsArea.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test::FakeWorldSkillCatalog {
namespace {

const QString worldSkillCommit = u"5e1f0c2a9b7d3e4f"_s;

QJsonObject worldCatalogSkill(const QString &repo, const QString &path, const QString &name, const QString &about)
{
    return { { u"repo"_s, repo }, { u"commit"_s, worldSkillCommit }, { u"path"_s, path }, { u"name"_s, name },
        { u"description"_s, about }, { u"runsCode"_s, false }, { u"fileCount"_s, 1 }, { u"size"_s, 120 } };
}

QJsonObject worldDirectoryEntry(const QString &repo, const QString &name, qint64 installs, const QString &about)
{
    return { { u"repo"_s, repo }, { u"skill"_s, name }, { u"installs"_s, installs }, { u"description"_s, about },
        { u"runsCode"_s, false } };
}

// The SKILL.md of every skill the world's catalog holds.
QString worldSkillText(const QString &name, const QString &about,
    const QString &body = u"Read the merged changes since the last tag and write them up by area."_s)
{
    return u"---\nname: "_s + name + u"\ndescription: "_s + about + u"\n---\n\n# "_s + name + u"\n\n"_s + body
        + u'\n';
}

// The skill's page reads its files at the commit the catalog lists.
void worldPutFiles(FakeSkillCatalogArea &catalog, const QString &repo, const QString &path, const QString &text)
{
    catalog.putFiles(repo, worldSkillCommit, path,
        QJsonArray {
            QJsonObject { { u"path"_s, u"SKILL.md"_s }, { u"size"_s, text.toUtf8().size() }, { u"text"_s, text } } });
}

} // namespace

void seed(FakePlatform &fake)
{
    const QString repo = repository.toString();
    const QString name = skill.toString();
    const QString about = u"Writes a changelog from the merged changes since the last release."_s;

    FakeSkillCatalogArea &catalog = fake.area<FakeSkillCatalogArea>();
    catalog.setRecommended(QJsonArray {
        worldCatalogSkill(u"acme/docs-kit"_s, u"skills/pdf"_s, u"pdf"_s, u"Reads and fills PDF files."_s),
        worldCatalogSkill(u"acme/docs-kit"_s, u"skills/xlsx"_s, u"xlsx"_s, u"Builds spreadsheets with charts."_s),
    });
    catalog.setDirectory(QJsonArray {
        worldDirectoryEntry(repo, name, 1840, about),
        worldDirectoryEntry(repo, u"release-checklist"_s, 620, u"A checklist before every release."_s),
        worldDirectoryEntry(u"acme/docs-kit"_s, u"pdf"_s, 9120, u"Reads and fills PDF files."_s),
    });
    catalog.setTrending(QJsonArray { worldDirectoryEntry(u"acme/docs-kit"_s, u"pdf"_s, 9120, u"Reads PDF files."_s),
        worldDirectoryEntry(repo, name, 1840, about) });
    catalog.putRepository(repo, std::nullopt, worldSkillCommit,
        QJsonArray { worldCatalogSkill(repo, name, name, about),
            worldCatalogSkill(repo, u"release-checklist"_s, u"release-checklist"_s, u"A checklist."_s) });
    worldPutFiles(catalog, repo, name, worldSkillText(name, about));
    worldPutFiles(catalog, repo, u"release-checklist"_s,
        worldSkillText(u"release-checklist"_s, u"A checklist."_s,
            u"Before a release: the tests pass, the changelog is written and the version is raised."_s));
    const QString docsKit = u"acme/docs-kit"_s;
    catalog.putRepository(docsKit, std::nullopt, worldSkillCommit,
        QJsonArray { worldCatalogSkill(docsKit, u"skills/pdf"_s, u"pdf"_s, u"Reads and fills PDF files."_s),
            worldCatalogSkill(docsKit, u"skills/xlsx"_s, u"xlsx"_s, u"Builds spreadsheets with charts."_s) });
    worldPutFiles(catalog, docsKit, u"skills/pdf"_s,
        worldSkillText(u"pdf"_s, u"Reads and fills PDF files."_s,
            u"Read the PDF's text and its form fields. Fill a form field by field, then save a copy."_s));
    worldPutFiles(catalog, docsKit, u"skills/xlsx"_s,
        worldSkillText(u"xlsx"_s, u"Builds spreadsheets with charts."_s,
            u"Build the sheet from the data given, one table a sheet, and add a chart where one helps."_s));

    // An add keeps the skill in the library, at the repository's commit, with the files the
    // catalog holds for it, as the platform does.
    QMap<QString, QString> abouts;
    for (const QJsonArray &skills : { catalog.repositorySkills(repo), catalog.repositorySkills(docsKit) }) {
        for (const QJsonValue &listed : skills) {
            const QJsonObject entry = listed.toObject();
            abouts.insert(entry.value(u"repo"_s).toString() + u'/' + entry.value(u"path"_s).toString(),
                entry.value(u"description"_s).toString());
        }
    }
    FakeSkillsArea *library = &fake.area<FakeSkillsArea>();
    catalog.setAddKept([library, abouts](const QJsonObject &body, const QString &id, const QJsonArray &files) {
        QJsonArray listed;
        QMap<QString, QJsonValue> texts;
        for (const QJsonValue &value : files) {
            const QJsonObject file = value.toObject();
            const QString path = file.value(u"path"_s).toString();
            const QByteArray bytes = file.value(u"text"_s).toString().toUtf8();
            texts.insert(path, file.value(u"text"_s).toString());
            listed.append(QJsonObject { { u"path"_s, path },
                { u"sha256"_s,
                    QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) },
                { u"size"_s, bytes.size() } });
        }
        const QString key = body.value(u"repo"_s).toString() + u'/' + body.value(u"path"_s).toString();
        QJsonObject document { { u"schema"_s, 1 }, { u"id"_s, id }, { u"name"_s, id },
            { u"description"_s, abouts.value(key) }, { u"runsCode"_s, false }, { u"files"_s, listed },
            { u"source"_s,
                QJsonObject { { u"kind"_s, u"github"_s }, { u"repo"_s, body.value(u"repo"_s) },
                    { u"path"_s, body.value(u"path"_s) }, { u"commit"_s, body.value(u"commit"_s) } } } };
        library->putSkill(document, 1, texts);
    });
}

} // namespace quenby::test::FakeWorldSkillCatalog
