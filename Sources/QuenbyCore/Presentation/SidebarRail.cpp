#include "SidebarRail.h"

#include "Board/BoardsSidebar.h"

#include <QStringView>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SidebarRail {
namespace {

// The first user character of `text`, a surrogate pair kept whole, and where the next starts.
QStringView railFirstCharacter(QStringView text)
{
    if (text.isEmpty())
        return {};
    if (text.size() > 1 && text.front().isHighSurrogate() && text.at(1).isLowSurrogate())
        return text.first(2);
    return text.first(1);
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
};

RailName railName(const QString &name)
{
    RailName rail { railWords(name), u"?"_s, {} };
    if (rail.words.isEmpty())
        return rail;
    const QStringView first(rail.words.first());
    const QStringView head = railFirstCharacter(first);
    rail.letter = head.toString().toUpper();
    rail.code = rail.letter + railFirstCharacter(first.sliced(head.size())).toString().toLower();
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
            if (other.letter != rail.letter)
                continue;
            ++sameLetter;
            if (other.code == rail.code)
                ++sameCode;
        }
        if (sameLetter == 1) {
            result.append(rail.letter);
            continue;
        }
        QString tile = rail.code;
        if (sameCode >= 2 && rail.words.size() >= 2)
            tile += railFirstCharacter(rail.words.at(1)).toString().toUpper();
        result.append(tile);
    }
    return result;
}

} // namespace quenby::SidebarRail
