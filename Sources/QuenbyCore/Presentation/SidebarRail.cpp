#include "SidebarRail.h"

#include "Board/BoardsSidebar.h"
#include "Support/TextRules.h"


using namespace Qt::Literals::StringLiterals;

namespace quenby::SidebarRail {
namespace {

// The first character as a person sees it: a letter with its accents, a flag or an emoji
// sequence stays whole, so a tile never shows half of one.
QString railFirstCharacter(const QString &text)
{
    return TextRules::firstCharacters(text, 1);
}

QStringList railWords(const QString &name)
{
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const bool space = i == name.size() || name.at(i).isSpace();
        if (space && start >= 0) {
            words.append(name.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

struct RailName
{
    QStringList words;
    QString letter;
    // The two-letter code; empty for a name without words.
    QString code;
    // The letter and code composed, so an accent written as its own mark and the same
    // accented letter written as one character count as one letter.
    QString letterKey;
    QString codeKey;
};

RailName railName(const QString &name)
{
    RailName rail { railWords(name), u"?"_s, {}, u"?"_s, {} };
    if (rail.words.isEmpty())
        return rail;
    const QString &first = rail.words.first();
    const QString head = railFirstCharacter(first);
    rail.letter = head.toUpper();
    rail.code = rail.letter + railFirstCharacter(first.sliced(head.size())).toLower();
    rail.letterKey = rail.letter.normalized(QString::NormalizationForm_C);
    rail.codeKey = rail.code.normalized(QString::NormalizationForm_C);
    return rail;
}

} // namespace

bool narrow(double width)
{
    return width < roomy;
}

bool shows(bool chosen, bool narrow)
{
    return chosen || narrow;
}

QString toggleLabel(bool collapsed)
{
    return collapsed ? u"Expand sidebar"_s : u"Collapse sidebar"_s;
}

QString menuTitle(bool collapsed)
{
    return collapsed ? u"Show Sidebar"_s : u"Hide Sidebar"_s;
}

QString boardDetail(const BoardsSidebar::Row &row)
{
    QString detail = row.agents == 1 ? u"1 agent"_s : QString::number(row.agents) + u" agents"_s;
    if (row.needsYou)
        detail += u" \u00B7 needs you"_s;
    return detail;
}

std::optional<QString> accountDetail(const std::optional<QString> &plan, const std::optional<QString> &credits)
{
    if (plan && credits)
        return *plan + u" \u00B7 "_s + *credits + u" credits left"_s;
    if (plan)
        return *plan;
    if (credits)
        return *credits + u" credits left"_s;
    return std::nullopt;
}

QStringList tiles(const QStringList &names)
{
    QList<RailName> rails;
    rails.reserve(names.size());
    for (const QString &name : names)
        rails.append(railName(name));

    QStringList result;
    result.reserve(rails.size());
    for (qsizetype i = 0; i < rails.size(); ++i) {
        const RailName &rail = rails.at(i);
        if (rail.letter == u"?"_s) {
            result.append(rail.letter);
            continue;
        }
        qsizetype sameLetter = 0;
        qsizetype sameCode = 0;
        for (const RailName &other : rails) {
            if (other.letterKey != rail.letterKey)
                continue;
            ++sameLetter;
            if (other.codeKey == rail.codeKey)
                ++sameCode;
        }
        if (sameLetter == 1) {
            result.append(rail.letter);
            continue;
        }
        QString tile = rail.code;
        if (sameCode >= 2 && rail.words.size() >= 2)
            tile += railFirstCharacter(rail.words.at(1)).toUpper();
        result.append(tile);
    }
    return result;
}

} // namespace quenby::SidebarRail
